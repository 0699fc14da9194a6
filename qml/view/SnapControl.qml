import QtQuick 2.15
import QtQuick.Controls 2.15

// The snap step beside the view: off, or one of a few steps in mm.
Row {
    id: control

    // In mm; 0 is off.
    property real step: 1
    readonly property var steps: [0, 0.5, 1, 2, 5, 10]

    signal stepChosen(real chosen)

    spacing: 4

    Label {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Snap")
        color: "white"
    }

    ComboBox {
        id: stepBox

        width: 100
        // Reached with Tab; a click leaves the keys with the scene.
        focusPolicy: Qt.TabFocus
        model: control.steps.map((s) => s === 0 ? qsTr("Off") : qsTr("%1 mm").arg(
                                                      Number(s).toLocaleString(Qt.locale(), "f",
                                                                               s % 1 ? 1 : 0)))
        currentIndex: Math.max(0, control.steps.indexOf(control.step))
        Accessible.name: qsTr("Snap step")
        Accessible.description: qsTr("The step that moves and sizes snap to")
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: qsTr("Moves and sizes snap to this step; hold Alt while dragging to snap nothing")

        onActivated: (index) => control.stepChosen(control.steps[index])
    }
}
