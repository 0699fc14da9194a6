import QtQuick 2.15
import QtQuick.Controls 2.15

// A field that shows a number in the user's locale and takes a typed one: Enter or leaving the
// field applies it, Escape restores the shown value, and text that is no number is refused.
// Enter and Escape also let go of the keyboard, so that the next keys act on the scene again.
// A blank field (the selected objects differ in the value) shows no number; a number typed into
// it is sent even when it equals the value behind the blank.
TextField {
    id: field

    // The value shown; the owner writes it whenever the value changes elsewhere.
    property real value: 0
    property int decimals: 2
    property var numberLocale: Qt.locale()
    // The typed text was no number: the field is marked and nothing was sent.
    property bool refused: false
    // The user typed since the value was last shown: only typed text is ever sent, and only
    // typed text is kept when the value changes.
    property bool edited: false
    // The value is not one: the field shows nothing until a number is typed.
    property bool blank: false

    // A typed number, never emitted for text that is no number.
    signal valueEdited(real value)

    function format(number) {
        return Number(number).toLocaleString(numberLocale, "f", decimals)
    }

    // The number the text stands for, or NaN.
    function parse(input) {
        const trimmed = input.trim()
        if (trimmed === "")
            return NaN
        try {
            return Number.fromLocaleString(numberLocale, trimmed)
        } catch (error) {
            return NaN
        }
    }

    function restore() {
        refused = false
        edited = false
        text = blank ? "" : format(value)
    }

    function apply() {
        if (!edited)
            return
        const number = parse(text)
        if (!isFinite(number)) {
            refused = true
            return
        }
        refused = false
        edited = false
        // The text it already shows stands for the value itself, not for its rounded form.
        if (blank || text !== format(value))
            valueEdited(number)
        text = blank ? "" : format(value)
    }

    implicitWidth: 64
    selectByMouse: true
    horizontalAlignment: TextInput.AlignRight
    text: blank ? "" : format(value)
    placeholderText: blank ? "\u2013" : ""
    color: refused ? "#b00000" : "black"

    background: Rectangle {
        implicitHeight: 28
        color: field.refused ? "#ffe0e0" : "white"
        border.width: field.activeFocus || field.refused ? 2 : 1
        border.color: field.refused ? "#c00000" : field.activeFocus ? "#4682b4" : "#606060"
    }

    // While the user types, the value that follows the object must not overwrite the text; a
    // focused field that is not being typed in shows every new value (another axis, say).
    onValueChanged: {
        if (!edited)
            restore()
    }
    onBlankChanged: {
        if (!edited)
            restore()
    }
    onDecimalsChanged: {
        if (!edited)
            restore()
    }
    onNumberLocaleChanged: restore()
    onAccepted: {
        apply()
        if (!refused)
            focus = false
    }
    onActiveFocusChanged: {
        if (!activeFocus)
            apply()
    }
    // A refused text stays marked until it is typed over.
    onTextEdited: {
        refused = false
        edited = true
    }
    Keys.onEscapePressed: (event) => {
        restore()
        focus = false
        event.accepted = true
    }
}
