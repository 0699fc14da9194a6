import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import QtQuick.Layouts 1.15
import QtQuick.Shapes 1.15

// A one-line field that edits the text of the selected text object.
Rectangle {
    id: rootRectangle

    // A string, so that producing the text it already holds sends nothing.
    property string textInput: qsTr("Text")
    property string initialText: qsTr("Text")

    color: "#606065"
    height: controlsColumn.height

    Column {
        id: controlsColumn

        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 2

        TextInput {
            color: "white"
            font.pointSize: 16

            onVisibleChanged: {
                if (visible)
                    text = rootRectangle.initialText
            }
            // An empty text would leave the object's old geometry standing, so it becomes "-".
            onTextEdited: {
                if (text === "")
                    text = "-"
                rootRectangle.textInput = text
            }
        }
    }
}
