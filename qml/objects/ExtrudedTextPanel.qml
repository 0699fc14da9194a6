import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import QtQuick.Layouts 1.15
import QtQuick.Shapes 1.15

// A one-line field that edits the text of the selected text object.
Rectangle {
    id: rootRectangle

    // A variant, so that every edit notifies, also one that produces the text an edit of another
    // object produced before: each edit has to reach the object selected now.
    property var textInput: qsTr("Text")
    property string initialText: qsTr("Text")
    // The longest text the scene file keeps and the window still builds at once.
    property int maximumLength: 1000

    color: "#606065"
    height: controlsColumn.height

    Column {
        id: controlsColumn

        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 2

        TextInput {
            color: "white"
            maximumLength: rootRectangle.maximumLength
            font.pointSize: 16
            activeFocusOnTab: true
            Accessible.role: Accessible.EditableText
            Accessible.name: qsTr("Text")
            Accessible.description: qsTr("The text the selected text object shows")

            // A hidden field must not keep the keyboard: keys typed later belong to whatever
            // is selected then.
            onVisibleChanged: {
                if (visible)
                    text = rootRectangle.initialText
                else
                    focus = false
            }
            // The field keeps what the user typed, also an empty text; the object itself shows
            // an empty text as "-".
            onTextEdited: rootRectangle.textInput = text
            // Every key edits the text at once; Enter and Escape let go of the keyboard.
            Keys.onReturnPressed: focus = false
            Keys.onEnterPressed: focus = false
            Keys.onEscapePressed: focus = false
        }
    }
}
