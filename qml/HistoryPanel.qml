import QtQuick 2.15
import QtQuick.Controls 2.15

// The undo steps, oldest first under the scene they started from, the current one marked;
// choosing a row asks to go back or forward to it.
Rectangle {
    id: historyPanel

    // The steps as a list model (the history's HistoryModel): row 0 the scene before the first
    // step, then one row per step, with the roles name, current and undone, and the current row
    // as currentIndex. The rows change one at a time, so the list keeps its rows and its place.
    property QtObject steps: null
    // How many steps are done: the current row.
    readonly property int currentIndex: steps ? steps.currentIndex : 0

    signal stepChosen(int index)

    color: "#606065"
    border.color: "#303030"
    border.width: 1
    implicitWidth: 220
    implicitHeight: 300

    onCurrentIndexChanged: stepList.showCurrent()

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

        function showCurrent() {
            positionViewAtIndex(historyPanel.currentIndex, ListView.Contain);
        }

        objectName: "historyList"
        anchors.top: title.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 4
        clip: true
        model: historyPanel.steps
        // A list that comes to show (or gets its steps) shows the current step.
        onModelChanged: showCurrent()
        Component.onCompleted: showCurrent()
        ScrollBar.vertical: PanelScrollBar {}

        delegate: ItemDelegate {
            required property int index
            required property string name
            required property bool current
            required property bool undone

            width: stepList.width
            height: 28
            text: name
            highlighted: current
            // Steps that redo would bring back are shown faded.
            opacity: undone ? 0.55 : 1
            focusPolicy: Qt.NoFocus
            palette.text: "white"
            palette.highlightedText: "black"

            onClicked: historyPanel.stepChosen(index)
        }
    }
}
