import QtQuick 2.15
import QtTest 1.15
import "../../qml/objects"
import "helpers.js" as Helpers

TestCase {
    id: testCase

    name: "ExtrudedTextPanel"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: panelComponent

        ExtrudedTextPanel {
            width: 300
            visible: false
        }
    }

    Component {
        id: spyComponent

        SignalSpy {
            signalName: "textInputChanged"
        }
    }

    function createPanel() {
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        const field = Helpers.findItem(panel, (item) => item.objectName === "textInput")
        const fontBox = Helpers.findItem(panel, (item) => item.objectName === "textFontBox")
        const depthField = Helpers.findItem(panel, (item) => item.objectName === "textDepthField")
        verify(field && fontBox && depthField)
        const spy = createTemporaryObject(spyComponent, testCase, { target: panel })
        return { panel: panel, field: field, fontBox: fontBox, depthField: depthField, spy: spy }
    }

    // The selection handler's part: the object's text, then the panel shown.
    function show(f, text) {
        f.panel.visible = false
        f.panel.initialText = text
        f.panel.visible = true
        f.field.forceActiveFocus()
        f.field.cursorPosition = f.field.text.length
        verify(f.field.activeFocus)
    }

    function test_theFieldShowsTheTextGivenAtShowing() {
        const f = createPanel()
        compare(f.panel.textInput, "Text")
        compare(f.panel.initialText, "Text")
        compare(f.field.text, "")
        show(f, "Hello")
        compare(f.field.text, "Hello")
        show(f, "Other")
        compare(f.field.text, "Other")
        // Filling the field is no edit.
        compare(f.spy.count, 0)
        compare(f.panel.textInput, "Text")
        verify(Qt.colorEqual(f.field.color, "white"))
        compare(f.field.font.pointSize, 16)
        compare(f.panel.height, f.field.parent.height)
        verify(f.field.parent.height > f.field.height + f.depthField.height)
        // Centred, to the pixel the anchor rounds to.
        fuzzyCompare(f.field.parent.x, (f.panel.width - f.field.parent.width) / 2, 0.5)
    }

    function test_eachEditSendsTheText() {
        const f = createPanel()
        show(f, "ab")
        keyClick(Qt.Key_C)
        compare(f.panel.textInput, "abc")
        keyClick(Qt.Key_Backspace)
        compare(f.panel.textInput, "ab")
        compare(f.spy.count, 2)
    }

    // The object shows an empty text as "-"; the field shows what was typed.
    function test_anEmptiedFieldStaysEmpty() {
        const f = createPanel()
        show(f, "ab")
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        compare(f.field.text, "")
        compare(f.panel.textInput, "")
        compare(f.spy.count, 2)
        keyClick(Qt.Key_H)
        keyClick(Qt.Key_I)
        compare(f.field.text, "hi")
        compare(f.panel.textInput, "hi")
        compare(f.spy.count, 4)
    }

    // After editing one text, another text with the same string is selected and edited to the
    // same result: the edit still notifies, so it reaches the object selected now.
    function test_everyEditNotifies() {
        const f = createPanel()
        show(f, "Tex")
        keyClick(Qt.Key_T)
        compare(f.field.text, "Text")
        compare(f.panel.textInput, "Text")
        compare(f.spy.count, 1)

        show(f, "Tex")
        keyClick(Qt.Key_T)
        compare(f.panel.textInput, "Text")
        compare(f.spy.count, 2)
        keyClick(Qt.Key_S)
        compare(f.panel.textInput, "Texts")
        compare(f.spy.count, 3)
    }

    function test_hidingTheFieldTakesItsFocus() {
        const f = createPanel()
        show(f, "ab")
        f.panel.visible = false
        verify(!f.field.activeFocus)
        keyClick(Qt.Key_C)
        compare(f.field.text, "ab")
        compare(f.spy.count, 0)
        show(f, "ab")
        keyClick(Qt.Key_C)
        compare(f.panel.textInput, "abc")
        compare(f.spy.count, 1)
    }

    Component {
        id: chosenSpyComponent

        SignalSpy {}
    }

    function test_theFontAndTheDepthShowTheTextsAndSendTheChosen() {
        const f = createPanel()
        const fonts = createTemporaryObject(chosenSpyComponent, testCase,
                                            { target: f.panel, signalName: "fontChosen" })
        const depths = createTemporaryObject(chosenSpyComponent, testCase,
                                             { target: f.panel, signalName: "depthChosen" })
        // GIVEN a selected text in the serif face, 0.4 units deep
        f.panel.initialFontName = "DejaVu Serif"
        f.panel.initialDepth = 0.4
        show(f, "Plate")
        compare(f.fontBox.currentText, "Serif")
        compare(f.depthField.value, 4)
        compare(f.panel.fonts.map((face) => face.name),
                ["DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans Bold"])

        // WHEN another face is chosen, THEN its file name is sent
        f.fontBox.forceActiveFocus()
        keyClick(Qt.Key_Down)
        compare(fonts.count, 1)
        compare(fonts.signalArguments[0][0], "DejaVu Sans Mono")

        // WHEN a depth is typed in millimetres, THEN it is sent in scene units
        f.depthField.forceActiveFocus()
        f.depthField.selectAll()
        keyClick("6")
        keyClick(Qt.Key_Return)
        compare(depths.count, 1)
        fuzzyCompare(depths.signalArguments[0][0], 0.6, 1e-9)
        // and a depth of nothing is not
        f.depthField.forceActiveFocus()
        f.depthField.selectAll()
        keyClick("0")
        keyClick(Qt.Key_Return)
        compare(depths.count, 1)

        // WHEN another text is shown, THEN its own face shows
        f.panel.initialFontName = "DejaVu Sans Bold"
        show(f, "Other")
        compare(f.fontBox.currentText, "Bold display")
        compare(fonts.count, 1)
    }
}
