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
        { name: qsTr("select"), type: PaintEntity.ToolType.Select },
        { name: qsTr("delete"), type: PaintEntity.ToolType.Delete },
        { name: qsTr("cuboid"), type: PaintEntity.ToolType.Cuboid },
        { name: qsTr("sphere"), type: PaintEntity.ToolType.Sphere },
        { name: qsTr("cone"), type: PaintEntity.ToolType.Cone },
        { name: qsTr("cylinder"), type: PaintEntity.ToolType.Cylinder },
        { name: qsTr("torus"), type: PaintEntity.ToolType.Torus },
        { name: qsTr("text"), type: PaintEntity.ToolType.ExtrudedText },
        { name: qsTr("curve"), type: PaintEntity.ToolType.Curve }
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

            delegate: Button {
                id: toolButton

                property int type: modelData.type
                property color normalColor: "#a0a080"
                property color hoveredColor: "#a0a0a0"
                property color checkedColor: "#505050"

                checkable: true
                text: modelData.name
                width: (rootRectangle.width - (buttonsGrid.columns - 1) * buttonsGrid.spacing)
                       / buttonsGrid.columns
                height: width
                ButtonGroup.group: buttonGroup
                checked: type === PaintEntity.ToolType.Cuboid

                background: Rectangle {
                    color: toolButton.checked ? toolButton.checkedColor
                                              : toolButton.hovered ? toolButton.hoveredColor
                                                                   : toolButton.normalColor
                }

                onCheckedChanged: {
                    if (checked)
                        rootRectangle.selectedTool = type
                }
            }
        }
    }
}
