import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "../../qml"
import "helpers.js" as Helpers

TestCase {
    id: testCase

    name: "ColorPanel"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: panelComponent

        ColorPanel {
            width: 200
        }
    }

    Component {
        id: spyComponent

        SignalSpy {
            signalName: "selectedColorChanged"
        }
    }

    function createPanel() {
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        const spy = createTemporaryObject(spyComponent, testCase, { target: panel })
        const comboBox = Helpers.findItem(panel, (item) => item.highlightedIndex !== undefined)
        verify(comboBox)
        // Custom colours of earlier tests are kept: every test starts from none.
        panel.customColors = []
        comboBox.currentIndex = 0
        spy.clear()
        return { panel: panel, spy: spy, comboBox: comboBox }
    }

    // Opens the drop-down list and clicks its row at index.
    function chooseRow(comboBox, index) {
        mouseClick(comboBox)
        tryVerify(() => comboBox.popup.opened)
        const list = comboBox.popup.contentItem
        const row = Helpers.findItem(list.contentItem, (item) => item.highlighted !== undefined
                                                                 && item.text !== undefined
                                                                 && item.y === index * 35)
        verify(row)
        mouseClick(row)
        tryVerify(() => !comboBox.popup.visible)
    }

    function test_startsWithTheFirstColourAsAFullSwatch() {
        const f = createPanel()
        compare(f.panel.selectedColor, "#b22222")
        compare(f.comboBox.model, ["#b22222", "#3cb371", "#4682b4", "Custom…"])
        compare(f.panel.height, f.comboBox.height)
        verify(f.panel.height > 0)
        const swatch = f.comboBox.contentItem
        verify(Qt.colorEqual(swatch.color, "#b22222"))
        compare(swatch.width, f.comboBox.width)
        compare(swatch.height, f.comboBox.height)
    }

    function test_setCurrentItem_data() {
        return [
            { tag: "another entry", text: "#3cb371", index: 1, changes: 1 },
            { tag: "last entry", text: "#4682b4", index: 2, changes: 1 },
            { tag: "current entry", text: "#b22222", index: 0, changes: 0 },
            { tag: "upper case", text: "#3CB371", index: 0, changes: 0 },
            { tag: "not listed", text: "#123456", index: 0, changes: 0 },
            { tag: "colour word", text: "red", index: 0, changes: 0 },
            { tag: "prefix", text: "#3cb3", index: 0, changes: 0 },
            { tag: "empty", text: "", index: 0, changes: 0 }
        ]
    }

    function test_setCurrentItem(data) {
        const f = createPanel()
        f.panel.setCurrentItem(data.text)
        compare(f.comboBox.currentIndex, data.index)
        compare(f.panel.selectedColor, f.comboBox.model[data.index])
        compare(f.spy.count, data.changes)
        verify(Qt.colorEqual(f.comboBox.contentItem.color, f.comboBox.model[data.index]))
    }

    function test_choosingARowNotifiesOnlyOnAChange() {
        const f = createPanel()
        chooseRow(f.comboBox, 2)
        compare(f.panel.selectedColor, "#4682b4")
        compare(f.spy.count, 1)
        verify(Qt.colorEqual(f.comboBox.contentItem.color, "#4682b4"))

        chooseRow(f.comboBox, 2)
        compare(f.panel.selectedColor, "#4682b4")
        compare(f.spy.count, 1)
    }

    function test_rowsAreSwatchesHighlightedUnderThePointer() {
        const f = createPanel()
        mouseClick(f.comboBox)
        tryVerify(() => f.comboBox.popup.opened)
        const list = f.comboBox.popup.contentItem
        const rows = Helpers.findItems(list.contentItem, (item) => item.highlighted !== undefined
                                                                    && item.text !== undefined)
        compare(rows.length, 4)
        rows.sort((a, b) => a.y - b.y)
        const customLabel = Helpers.findItem(rows[3].contentItem, (item) => item.text !== undefined)
        verify(customLabel.visible)
        compare(customLabel.text, "Custom…")
        for (let i = 0; i < 3; ++i) {
            compare(rows[i].height, 35)
            compare(rows[i].width, f.comboBox.width)
            verify(Qt.colorEqual(rows[i].contentItem.color, f.comboBox.model[i]))
            compare(rows[i].contentItem.width, rows[i].width)
            compare(rows[i].contentItem.height, 35 - 2)
            compare(rows[i].contentItem.y, 1)
        }
        mouseMove(rows[1], 10, 10)
        tryCompare(f.comboBox, "highlightedIndex", 1)
        verify(rows[1].highlighted)
        verify(!rows[0].highlighted)
        verify(Qt.colorEqual(rows[1].background.color, "#a0a0a0"))
        verify(Qt.colorEqual(rows[0].background.color, "#a0a080"))
        keyClick(Qt.Key_Escape)
        tryVerify(() => !f.comboBox.popup.visible)
        compare(f.spy.count, 0)
    }

    function test_theBoxIsLabelled() {
        const f = createPanel()
        const label = Helpers.findItem(f.panel, (item) => item.text === "Colour")
        verify(label && label.visible)
        verify(label.x + label.width <= f.comboBox.x)
        verify(!label.truncated)
    }

    function test_customOpensTheDialogAndChangesNothing() {
        const f = createPanel()
        chooseRow(f.comboBox, 1)
        compare(f.spy.count, 1)
        chooseRow(f.comboBox, 3)
        const loader = Helpers.findItem(f.panel, (item) => item.sourceComponent !== undefined)
        verify(loader.item)
        tryVerify(() => loader.item.visible)
        compare(f.panel.selectedColor, "#3cb371")
        compare(f.comboBox.currentIndex, 1)
        compare(f.spy.count, 1)
        verify(Qt.colorEqual(loader.item.color, "#3cb371"))

        // The user picks a colour and accepts it.
        loader.item.color = "#123456"
        loader.item.accepted()
        loader.item.close()
        compare(f.panel.selectedColor, "#123456")
        compare(f.spy.count, 2)
        compare(f.comboBox.model, ["#b22222", "#3cb371", "#4682b4", "#123456", "Custom…"])
        compare(f.comboBox.currentIndex, 3)
        verify(Qt.colorEqual(f.comboBox.contentItem.color, "#123456"))
    }

    function test_customColoursAreTheLastEightNewestFirst() {
        const f = createPanel()
        for (let i = 1; i <= 10; ++i)
            f.panel.addCustomColor("#0000" + (i < 10 ? "0" : "") + i)
        compare(f.panel.customColors.length, 8)
        compare(f.panel.customColors[0], "#000010")
        compare(f.panel.customColors[7], "#000003")
        compare(f.spy.count, 10)
        compare(f.panel.selectedColor, "#000010")
        // Choosing one again moves it to the front, once.
        f.panel.addCustomColor("#000005")
        compare(f.panel.customColors.slice(0, 3), ["#000005", "#000010", "#000009"])
        compare(f.panel.customColors.length, 8)
        // A palette colour is chosen, not added.
        f.panel.addCustomColor("#3CB371")
        compare(f.panel.selectedColor, "#3cb371")
        compare(f.panel.customColors.length, 8)
        // An object's custom colour is shown by the selection.
        f.panel.setCurrentItem("#000009")
        compare(f.panel.selectedColor, "#000009")
        // A panel made later, as at the next start, offers the same colours.
        const kept = Array.from(f.panel.customColors)
        f.panel.destroy()
        wait(0)
        const later = createTemporaryObject(panelComponent, testCase)
        compare(Array.from(later.customColors), kept)
        compare(later.selectedColor, "#b22222")
    }

    function test_theCustomEntryIsNoColour() {
        const f = createPanel()
        f.panel.setCurrentItem("Custom…")
        compare(f.panel.selectedColor, "#b22222")
        compare(f.spy.count, 0)
    }
}
