import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import QtQuick.Layouts 1.15
import QtQuick.Shapes 1.15

Rectangle {
    id: rootRectangle

    property var parameters: [0, 0, 0]
    property var controlsModel

    color: "#a0a080"
}
