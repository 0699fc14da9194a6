import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import QtQuick.Layouts 1.15
import QtQuick.Shapes 1.15

Rectangle {
    id: rootRectangle

    property var angle: Qt.vector3d(0.0, 0.0, 0.0)
    property var initialPosition: Qt.vector3d(0.0, 0.0, 0.0)
    property var position: Qt.vector3d(0.0, 0.0, 0.0)
    property var positionLimits: Qt.vector3d(0.0, 0.0, 0.0)
    property var rotationEnabled: true

    function reset() {
    }

    color: "transparent"
}
