import QtQuick 2.15
import QtQuick.Controls 2.15

// The selection's overall width × depth × height in millimetres, in a corner of the view.
Rectangle {
    id: readout

    // Width, depth and height along the scene's axes, in mm.
    property vector3d size: Qt.vector3d(0, 0, 0)

    function millimetres(value) {
        return Number(value).toLocaleString(Qt.locale(), "f", 1)
    }

    color: "#60000000"
    radius: 3
    width: sizeLabel.implicitWidth + 12
    height: sizeLabel.implicitHeight + 6

    Label {
        id: sizeLabel

        objectName: "selectionSize"
        anchors.centerIn: parent
        text: qsTr("%1 × %2 × %3 mm").arg(readout.millimetres(readout.size.x))
                                      .arg(readout.millimetres(readout.size.y))
                                      .arg(readout.millimetres(readout.size.z))
        color: "#e8e8e8"
        font.pointSize: 9
        Accessible.name: qsTr("Size of the selection: width × depth × height")
    }
}
