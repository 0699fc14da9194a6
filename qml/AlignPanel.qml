import QtQuick 2.15
import QtQuick.Controls 2.15

// The Arrange menu's aligns as buttons, shown while several objects are selected: one row per
// axis (X: left, centre, right; Y: front, centre, back; Z: bottom, middle, top), and with three
// or more selected a button per axis that spaces them evenly.
Rectangle {
    id: rootRectangle

    property int selectionCount: 0

    // An alignment of SceneHistory.Align.
    signal alignRequested(int alignment)
    // 0 x, 1 y.
    signal distributeRequested(int axis)

    color: "#a0a080"
    height: column.height + 12
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Align")

    Column {
        id: column

        anchors.top: parent.top
        anchors.topMargin: 6
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 2

        Label {
            text: qsTr("Align")
            color: "white"
            font.pointSize: 10
        }

        Repeater {
            // Per axis: its name, its three aligns (short label, what the tooltip says) and
            // what its distribute button says.
            model: [
                { axis: qsTr("X"), labels: [qsTr("Left"), qsTr("Centre"), qsTr("Right")],
                  tips: [qsTr("Align left sides"), qsTr("Align centres on X"),
                         qsTr("Align right sides")],
                  spread: qsTr("Distribute evenly on X") },
                { axis: qsTr("Y"), labels: [qsTr("Front"), qsTr("Centre"), qsTr("Back")],
                  tips: [qsTr("Align fronts"), qsTr("Align centres on Y"), qsTr("Align backs")],
                  spread: qsTr("Distribute evenly on Y") },
                { axis: qsTr("Z"), labels: [qsTr("Bottom"), qsTr("Middle"), qsTr("Top")],
                  tips: [qsTr("Align bottoms"), qsTr("Align middles on Z"), qsTr("Align tops")],
                  spread: "" }
            ]

            delegate: Row {
                id: axisRow

                readonly property int axisIndex: index
                readonly property var axisData: modelData

                spacing: 2

                Label {
                    width: 14
                    height: parent.height
                    text: axisRow.axisData.axis
                    color: "white"
                    verticalAlignment: Text.AlignVCenter
                }

                Repeater {
                    model: 3

                    Button {
                        objectName: "alignButton" + (axisRow.axisIndex * 3 + index)
                        width: 48
                        height: 26
                        padding: 2
                        text: axisRow.axisData.labels[index]
                        font.pointSize: 8
                        // Reached with Tab; a click leaves the keys with the scene.
                        focusPolicy: Qt.TabFocus
                        Accessible.name: axisRow.axisData.tips[index]
                        Accessible.description: qsTr("Lines the selected objects' boxes up with the selection's box")
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: axisRow.axisData.tips[index]

                        onClicked: rootRectangle.alignRequested(axisRow.axisIndex * 3 + index)
                    }
                }

                Button {
                    objectName: "distributeButton" + axisRow.axisIndex
                    width: 26
                    height: 26
                    padding: 2
                    // Three bars evenly apart.
                    text: "\u2503\u2503\u2503"
                    font.pointSize: 6
                    focusPolicy: Qt.TabFocus
                    // Kept in its place on Z, which has no distribute, so the columns line up.
                    opacity: axisRow.axisData.spread !== "" ? 1 : 0
                    enabled: axisRow.axisData.spread !== "" && rootRectangle.selectionCount >= 3
                    Accessible.name: axisRow.axisData.spread
                    Accessible.description: qsTr("Spaces the centres of three or more selected objects evenly")
                    ToolTip.visible: hovered && axisRow.axisData.spread !== ""
                    ToolTip.delay: 600
                    ToolTip.text: axisRow.axisData.spread

                    onClicked: rootRectangle.distributeRequested(axisRow.axisIndex)
                }
            }
        }
    }
}
