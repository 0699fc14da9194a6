import QtQuick 2.15
import QtQuick.Controls 2.15
import ferrowind.paintEntity 1.0

// A quiet line under the 3D view that says what the mouse does now: by the tool, by whether the
// pointer is over the plate, and while a paint drag lasts.
Rectangle {
    id: rootRectangle

    property int tool: PaintEntity.ToolType.Cuboid
    property bool pointerOnPlate: false
    property bool painting: false
    readonly property string hint: toolHint() + " · " + qsTr("Right-drag orbits")
                                   + " · " + qsTr("Both buttons pan") + " · " + qsTr("Wheel zooms")
    // A message that takes the hint's place for a while: why a paste did nothing, say.
    property string message: ""

    // Shows the message in the line until the next one or a few seconds pass.
    function showMessage(text) {
        message = text;
        messageTimer.restart();
    }

    function shapeName() {
        switch (tool) {
        case PaintEntity.ToolType.Cuboid:
            return qsTr("cuboid")
        case PaintEntity.ToolType.Sphere:
            return qsTr("sphere")
        case PaintEntity.ToolType.Cone:
            return qsTr("cone")
        case PaintEntity.ToolType.Cylinder:
            return qsTr("cylinder")
        case PaintEntity.ToolType.Torus:
            return qsTr("torus")
        case PaintEntity.ToolType.ExtrudedText:
            return qsTr("text")
        default:
            return ""
        }
    }

    function toolHint() {
        switch (tool) {
        case PaintEntity.ToolType.Select:
            return qsTr("Click an object to select it")
        case PaintEntity.ToolType.Delete:
            return qsTr("Click an object to delete it")
        case PaintEntity.ToolType.Curve:
            if (painting)
                return qsTr("Drag to the curve's end, then release")
            return pointerOnPlate ? qsTr("Drag on the plate to draw a curve")
                                  : qsTr("Point at the plate to draw a curve")
        default:
            if (painting)
                return qsTr("Release to place the %1").arg(shapeName())
            return pointerOnPlate ? qsTr("Drag on the plate to size the %1").arg(shapeName())
                                  : qsTr("Point at the plate to paint a %1").arg(shapeName())
        }
    }

    color: "#60000000"
    height: hintLabel.implicitHeight + 6

    Timer {
        id: messageTimer

        interval: 6000
        onTriggered: rootRectangle.message = ""
    }

    Label {
        id: hintLabel

        objectName: "gestureHint"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        verticalAlignment: Text.AlignVCenter
        text: rootRectangle.message !== "" ? rootRectangle.message : rootRectangle.hint
        color: "#e8e8e8"
        font.pointSize: 9
        // Long hints wrap in a narrow view rather than being cut.
        wrapMode: Text.WordWrap
    }
}
