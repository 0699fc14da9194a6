import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15

Rectangle {
    id: rootRectangle

    property string selectedColor: "#b22222"

    function setCurrentItem(itemText) {
    }

    color: "#a0a080"
}
