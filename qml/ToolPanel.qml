import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import ferrowind.paintEntity 1.0

// The nine painting tools as a square grid of exclusive toggle buttons.
Rectangle {
    id: rootRectangle

    // An int on purpose: re-checking the tool that is already active must not notify.
    property int selectedTool: PaintEntity.ToolType.Cuboid
    property var buttonsModel: [
        { name: qsTr("select"), type: PaintEntity.ToolType.Select, icon: "icons/select.svg",
          tip: qsTr("Select: click an object to edit it") },
        { name: qsTr("delete"), type: PaintEntity.ToolType.Delete, icon: "icons/delete.svg",
          tip: qsTr("Delete: click an object to remove it") },
        { name: qsTr("cuboid"), type: PaintEntity.ToolType.Cuboid, icon: "icons/cuboid.svg",
          tip: qsTr("Cuboid: press on the plate and drag to size it") },
        { name: qsTr("sphere"), type: PaintEntity.ToolType.Sphere, icon: "icons/sphere.svg",
          tip: qsTr("Sphere: press on the plate and drag to size it") },
        { name: qsTr("cone"), type: PaintEntity.ToolType.Cone, icon: "icons/cone.svg",
          tip: qsTr("Cone: press on the plate and drag to size it") },
        { name: qsTr("cylinder"), type: PaintEntity.ToolType.Cylinder, icon: "icons/cylinder.svg",
          tip: qsTr("Cylinder: press on the plate and drag to size it") },
        { name: qsTr("torus"), type: PaintEntity.ToolType.Torus, icon: "icons/torus.svg",
          tip: qsTr("Torus: press on the plate and drag to size it") },
        { name: qsTr("text"), type: PaintEntity.ToolType.ExtrudedText, icon: "icons/text.svg",
          tip: qsTr("Text: press on the plate and drag to size it") },
        { name: qsTr("curve"), type: PaintEntity.ToolType.Curve, icon: "icons/curve.svg",
          tip: qsTr("Curve: press on the plate and drag to draw a tube") }
    ]

    color: "transparent"
    height: buttonsGrid.height

    ButtonGroup {
        id: buttonGroup

        exclusive: true
    }

    Grid {
        id: buttonsGrid

        anchors.horizontalCenter: parent.horizontalCenter
        columns: 3
        spacing: 2

        Repeater {
            id: buttonsRepeater

            model: rootRectangle.buttonsModel

            delegate: IconButton {
                id: toolButton

                property int type: modelData.type

                text: modelData.name
                iconSource: modelData.icon
                toolTipText: modelData.tip
                width: (rootRectangle.width - (buttonsGrid.columns - 1) * buttonsGrid.spacing)
                       / buttonsGrid.columns
                height: width
                ButtonGroup.group: buttonGroup
                checked: type === PaintEntity.ToolType.Cuboid

                onCheckedChanged: {
                    if (checked)
                        rootRectangle.selectedTool = type
                }
            }
        }
    }
}
