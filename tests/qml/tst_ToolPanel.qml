import QtQuick 2.15
import QtTest 1.15
import ferrowind.paintEntity 1.0
import "../../qml"
import "helpers.js" as Helpers

TestCase {
    id: testCase

    name: "ToolPanel"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: panelComponent

        ToolPanel {
            width: 200
        }
    }

    Component {
        id: spyComponent

        SignalSpy {
            signalName: "selectedToolChanged"
        }
    }

    function createPanel() {
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        const spy = createTemporaryObject(spyComponent, testCase, { target: panel })
        return { panel: panel, spy: spy, buttons: toolButtons(panel) }
    }

    function toolButtons(panel) {
        return Helpers.findItems(panel, (item) => item.checkable !== undefined
                                                  && item.normalColor !== undefined)
    }

    function checkedNames(buttons) {
        return buttons.filter((button) => button.checked).map((button) => button.text)
    }

    function test_startsWithTheCuboidInASquareGrid() {
        const f = createPanel()
        compare(f.panel.selectedTool, PaintEntity.ToolType.Cuboid)
        compare(f.buttons.map((button) => button.text),
                ["select", "delete", "cuboid", "sphere", "cone", "cylinder", "torus", "text",
                 "curve"])
        compare(checkedNames(f.buttons), ["cuboid"])

        // Three square buttons and two gaps of 2 fill the width exactly, row by row.
        const side = (200 - 4) / 3
        for (let i = 0; i < f.buttons.length; ++i) {
            const button = f.buttons[i]
            fuzzyCompare(button.width, side, 1e-9)
            fuzzyCompare(button.height, side, 1e-9)
            const topLeft = button.mapToItem(f.panel, 0, 0)
            fuzzyCompare(topLeft.x, (i % 3) * (side + 2), 1e-6)
            fuzzyCompare(topLeft.y, Math.floor(i / 3) * (side + 2), 1e-6)
        }
        fuzzyCompare(f.panel.height, f.panel.width, 1e-6)
    }

    function test_clickSelectsExactlyOneTool_data() {
        return [
            { tag: "select", type: PaintEntity.ToolType.Select },
            { tag: "delete", type: PaintEntity.ToolType.Delete },
            { tag: "sphere", type: PaintEntity.ToolType.Sphere },
            { tag: "cone", type: PaintEntity.ToolType.Cone },
            { tag: "cylinder", type: PaintEntity.ToolType.Cylinder },
            { tag: "torus", type: PaintEntity.ToolType.Torus },
            { tag: "text", type: PaintEntity.ToolType.ExtrudedText },
            { tag: "curve", type: PaintEntity.ToolType.Curve }
        ]
    }

    function test_clickSelectsExactlyOneTool(data) {
        const f = createPanel()
        const button = f.buttons.find((b) => b.text === data.tag)
        mouseClick(button)
        compare(f.panel.selectedTool, data.type)
        compare(f.spy.count, 1)
        compare(checkedNames(f.buttons), [data.tag])
    }

    function test_clickingTheCheckedToolAgainChangesNothing() {
        const f = createPanel()
        const cuboid = f.buttons[2]
        mouseClick(cuboid)
        mouseClick(cuboid)
        verify(cuboid.checked)
        compare(f.panel.selectedTool, PaintEntity.ToolType.Cuboid)
        compare(f.spy.count, 0)
    }

    function test_deleteThenCuboidNotifiesTwice() {
        const f = createPanel()
        const values = []
        f.panel.selectedToolChanged.connect(() => values.push(f.panel.selectedTool))
        mouseClick(f.buttons[1])
        mouseClick(f.buttons[2])
        compare(values, [PaintEntity.ToolType.Delete, PaintEntity.ToolType.Cuboid])
        compare(checkedNames(f.buttons), ["cuboid"])
    }

    function test_backgroundFollowsCheckedAndHovered() {
        const f = createPanel()
        const cuboid = f.buttons[2]
        const sphere = f.buttons[3]
        mouseMove(testCase, 300, 300)
        verify(Qt.colorEqual(cuboid.background.color, "#505050"))
        verify(Qt.colorEqual(sphere.background.color, "#a0a080"))
        mouseMove(sphere, 10, 10)
        tryVerify(() => sphere.hovered)
        verify(Qt.colorEqual(sphere.background.color, "#a0a0a0"))
        // Checked wins over hovered.
        mouseMove(cuboid, 10, 10)
        tryVerify(() => cuboid.hovered)
        verify(Qt.colorEqual(cuboid.background.color, "#505050"))
    }

    function test_buttonsExplainThemselves() {
        const f = createPanel()
        const tips = f.buttons.map((b) => b.toolTipText)
        compare(tips[5], "Cylinder: press on the plate and drag to size it")
        compare(tips[0], "Select: click an object to edit it")
        for (let i = 0; i < f.buttons.length; ++i) {
            verify(tips[i].length > 0)
            verify(String(f.buttons[i].iconSource).endsWith("icons/" + f.buttons[i].text
                                                            + ".svg"))
        }
    }

    // The names shrink rather than being cut, down to a narrow column.
    function test_namesFitTheirButtons_data() {
        return [{ tag: "narrow", width: 150 }, { tag: "usual", width: 216 },
                { tag: "wide", width: 320 }]
    }

    function test_namesFitTheirButtons(data) {
        const panel = createTemporaryObject(panelComponent, testCase, { width: data.width })
        const names = Helpers.findItems(panel, (item) => item.fontSizeMode !== undefined
                                                         && item.text !== "")
        compare(names.length, 9)
        for (const name of names) {
            verify(!name.truncated, name.text)
            verify(name.contentWidth <= name.width + 0.5, name.text)
            verify(name.font.pixelSize >= 7 || name.font.pointSize >= 5, name.text)
        }
        const icons = Helpers.findItems(panel, (item) => item.sourceSize !== undefined)
        compare(icons.length, 9)
        for (const icon of icons)
            tryCompare(icon, "status", Image.Ready)
    }
}
