import QtQuick 2.15
import QtQuick.Controls 2.15

// Beside the pointer while an object is dragged: where it now stands, X and Y in mm from the
// plate's centre, or the text given (a handle's size, angle or height, or what it does).
Rectangle {
    id: readout

    property vector3d position: Qt.vector3d(0, 0, 0)
    property string text: ""

    function millimetres(value) {
        return Number(value).toLocaleString(Qt.locale(), "f", 1)
    }

    color: "#c0202020"
    radius: 3
    width: positionLabel.implicitWidth + 10
    height: positionLabel.implicitHeight + 4

    Label {
        id: positionLabel

        objectName: "dragReadout"
        anchors.centerIn: parent
        text: readout.text !== "" ? readout.text
                                  : qsTr("X %1  Y %2 mm").arg(readout.millimetres(readout.position.x))
                                    .arg(readout.millimetres(readout.position.y))
        color: "white"
        font.pointSize: 9
    }
}
