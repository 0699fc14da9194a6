import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import ferrowind.paintEntity 1.0

Rectangle {
    id: rootRectangle

    property int selectedTool: PaintEntity.ToolType.Cuboid

    color: "transparent"
}
