import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import QtQuick.Layouts 1.15
import QtQuick.Shapes 1.15
import ".."

// A one-line field that edits the text of the selected text object, the shipped font it is set
// in, and the depth of its letters in millimetres.
Rectangle {
    id: rootRectangle

    // A variant, so that every edit notifies, also one that produces the text an edit of another
    // object produced before: each edit has to reach the object selected now.
    property var textInput: qsTr("Text")
    property string initialText: qsTr("Text")
    // The longest text the scene file keeps and the window still builds at once.
    property int maximumLength: 1000
    // The selected text's face and depth (scene units), written by the selection before showing.
    property string initialFontName: "DejaVu Sans"
    property real initialDepth: 0.25
    // Millimetres per scene unit, for the depth as the field shows it.
    property real mmPerUnit: 10
    // The shipped faces by the names the scene file keeps, and what the panel calls them.
    readonly property var fonts: [
        { name: "DejaVu Sans", label: qsTr("Sans") },
        { name: "DejaVu Serif", label: qsTr("Serif") },
        { name: "DejaVu Sans Mono", label: qsTr("Monospace") },
        { name: "DejaVu Sans Bold", label: qsTr("Bold display") }
    ]

    // The user chose a face, or typed a depth (in scene units).
    signal fontChosen(string fontName)
    signal depthChosen(real depth)

    function fontIndex(name) {
        for (let i = 0; i < fonts.length; ++i) {
            if (fonts[i].name === name)
                return i
        }
        return 0
    }

    color: "#606065"
    height: controlsColumn.height

    Column {
        id: controlsColumn

        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 2

        TextInput {
            objectName: "textInput"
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
                if (visible) {
                    text = rootRectangle.initialText
                    fontBox.currentIndex = rootRectangle.fontIndex(rootRectangle.initialFontName)
                } else {
                    focus = false
                }
            }
            // The field keeps what the user typed, also an empty text; the object itself shows
            // an empty text as "-".
            onTextEdited: rootRectangle.textInput = text
            // Every key edits the text at once; Enter and Escape let go of the keyboard.
            Keys.onReturnPressed: focus = false
            Keys.onEnterPressed: focus = false
            Keys.onEscapePressed: focus = false
        }

        Row {
            spacing: 6

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Font")
                color: "white"
            }

            ComboBox {
                id: fontBox

                objectName: "textFontBox"
                width: rootRectangle.width - 60
                model: rootRectangle.fonts
                textRole: "label"
                // Reached with Tab; a click leaves the keys with the scene.
                focusPolicy: Qt.TabFocus
                Accessible.name: qsTr("Font")
                Accessible.description: qsTr("The font the selected text is set in")

                onActivated: (index) => rootRectangle.fontChosen(rootRectangle.fonts[index].name)
            }
        }

        Row {
            spacing: 6

            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Depth (mm)")
                color: "white"
            }

            NumberField {
                id: depthField

                objectName: "textDepthField"
                width: 64
                value: rootRectangle.initialDepth * rootRectangle.mmPerUnit
                Accessible.name: qsTr("Depth (mm)")
                Accessible.description: qsTr("How deep the letters are, whatever their size")
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: qsTr("Type a depth in millimetres and press Enter")

                // A depth of nothing or less is not sent: the field shows the depth back.
                onValueEdited: (typed) => {
                    if (typed > 0)
                        rootRectangle.depthChosen(typed / rootRectangle.mmPerUnit)
                }
            }
        }
    }
}
