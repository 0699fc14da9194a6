import QtQuick 2.15
import QtQuick.Controls 2.15

// A square, checkable panel button: an icon over its name, the name shrunk to fit the button's
// width rather than cut, and a tooltip that says in plain words what it does.
Button {
    id: button

    property url iconSource
    property string toolTipText
    property color normalColor: "#a0a080"
    property color hoveredColor: "#a0a0a0"
    property color checkedColor: "#505050"

    checkable: true
    padding: 3
    // Reached with Tab; a click leaves the keys with the scene.
    focusPolicy: Qt.TabFocus
    Accessible.name: text
    Accessible.description: toolTipText
    ToolTip.visible: hovered && toolTipText !== ""
    ToolTip.delay: 600
    ToolTip.text: toolTipText

    background: Rectangle {
        color: button.checked ? button.checkedColor
                              : button.hovered ? button.hoveredColor : button.normalColor
        border.width: button.visualFocus ? 2 : 0
        border.color: "#0066ff"
    }

    contentItem: Item {
        Image {
            id: iconImage

            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: nameLabel.top
            anchors.bottomMargin: 1
            readonly property real side: Math.max(0, Math.min(parent.width,
                                                              parent.height - nameLabel.height - 1))
            width: side
            height: side
            sourceSize: Qt.size(96, 96)
            source: button.iconSource
            fillMode: Image.PreserveAspectFit
            smooth: true
        }

        Label {
            id: nameLabel

            anchors.bottom: parent.bottom
            width: parent.width
            text: button.text
            color: button.checked ? "white" : "#202020"
            horizontalAlignment: Text.AlignHCenter
            font.pointSize: 9
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: 5
        }
    }
}
