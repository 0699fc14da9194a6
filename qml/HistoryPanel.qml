import QtQuick 2.15
import QtQuick.Controls 2.15

// The undo steps, oldest first under the scene they started from, the current one marked;
// choosing a row asks to go back or forward to it.
Rectangle {
    id: historyPanel

    // The names of the steps, oldest first.
    property var stepNames: []
    // How many steps are done: row 0 is the scene before the first step.
    property int currentIndex: 0

    signal stepChosen(int index)

    color: "#606065"
    border.color: "#303030"
    border.width: 1
    implicitWidth: 220
    implicitHeight: 300

    onCurrentIndexChanged: stepList.positionViewAtIndex(currentIndex, ListView.Contain)

    // Presses and the wheel on the panel must not reach the 3D view under it.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => { wheel.accepted = true; }
    }

    Label {
        id: title

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: 6
        text: qsTr("History")
        font.bold: true
        color: "white"
    }

    ListView {
        id: stepList

        objectName: "historyList"
        anchors.top: title.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 4
        clip: true
        model: [qsTr("Empty scene")].concat(historyPanel.stepNames)
        ScrollBar.vertical: PanelScrollBar {}

        delegate: ItemDelegate {
            required property string modelData
            required property int index

            width: stepList.width
            height: 28
            text: modelData
            highlighted: index === historyPanel.currentIndex
            // Steps that redo would bring back are shown faded.
            opacity: index > historyPanel.currentIndex ? 0.55 : 1
            focusPolicy: Qt.NoFocus
            palette.text: "white"
            palette.highlightedText: "black"

            onClicked: historyPanel.stepChosen(index)
        }
    }
}
