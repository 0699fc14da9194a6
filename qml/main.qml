import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Qt3D.Core 2.15
import QtQuick.Scene3D 2.15
import Qt3D.Render 2.15
import Qt3D.Input 2.15
import Qt3D.Extras 2.15
import "../qml/objects"
import ferrowind.paintEntity 1.0
import ferrowind.paintObject 1.0

ApplicationWindow {
    id: window

    width: Screen.width * 3 / 4
    height: Screen.height * 3 / 4
    visible: true
    title: qsTr("Blockwerk")
    color: "#505050"

    // Tear the scene down while the engine that created it is still alive.
    onClosing: paintEntity.destroy()

    GridLayout {
        id: mainLayout

        component GridRectangle: Rectangle {
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.preferredWidth: Layout.columnSpan
            Layout.preferredHeight: Layout.rowSpan
            color: "#808080"
            border.width: 1
            border.color: Qt.darker(color)
        }

        anchors.fill: parent
        rows: 12
        columns: 6
        flow: GridLayout.TopToBottom

        GridRectangle {
            id: objectBlock

            Layout.row: 0
            Layout.column: 0
            Layout.rowSpan: 12
            Layout.columnSpan: 1
            // A sixth of the window, but never so narrow that the panels' names must be cut.
            Layout.fillWidth: false
            Layout.preferredWidth: Math.max(216, (window.width - mainLayout.columnSpacing) / 6)

            ScrollView {
                id: objectScroll

                objectName: "objectScroll"
                anchors.fill: parent
                clip: true
                contentWidth: availableWidth
                // Only what shows counts: hidden panels lie below the shown ones.
                contentHeight: Math.max(
                                   colorPanel.y + colorPanel.height,
                                   transformPanel.visible ? transformPanel.y + transformPanel.height : 0,
                                   commonObjectPanel.visible
                                   ? objectsPanels.y + commonObjectPanel.y + commonObjectPanel.height : 0,
                                   extrudedTextPanel.visible
                                   ? objectsPanels.y + extrudedTextPanel.y + extrudedTextPanel.height : 0)
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                // Shown whenever the panels are taller than the window, not only while scrolling.
                ScrollBar.vertical.policy: contentHeight > height ? ScrollBar.AlwaysOn
                                                                  : ScrollBar.AsNeeded

                // Anchored rather than laid out: a panel shown by a selection is in its place at
                // once, before the next frame, for the very next click.
                Item {
                    id: panelArea

                    // The scroll bar has its own strip beside the panels, also while it is hidden:
                    // a width that followed the bar would change the panels' heights, and with
                    // them whether the bar shows.
                    width: objectScroll.availableWidth - objectScroll.ScrollBar.vertical.width
                    height: objectScroll.contentHeight

                    ToolPanel {
                        id: toolPanel

                        objectName: "toolPanel"
                        anchors.top: parent.top
                        anchors.left: parent.left
                        anchors.right: parent.right

                        onSelectedToolChanged: {
                            baseCuboidPicker.paintEnabled = !(selectedTool === PaintEntity.ToolType.Select
                                                              || selectedTool === PaintEntity.ToolType.Delete);
                            paintEntity.activeTool = selectedTool;
                        }
                    }

                    ColorPanel {
                        id: colorPanel

                        objectName: "colorPanel"
                        anchors.top: toolPanel.bottom
                        anchors.topMargin: 10
                        anchors.left: parent.left
                        anchors.right: parent.right
                        visible: true

                        onSelectedColorChanged: paintEntity.setActiveColor(selectedColor)
                    }

                    TransformPanel {
                        id: transformPanel

                        objectName: "transformPanel"
                        anchors.top: colorPanel.bottom
                        anchors.topMargin: 10
                        anchors.left: parent.left
                        anchors.right: parent.right
                        visible: false
                        positionLimits: Qt.vector3d(baseCuboid.xExtent, baseCuboid.yExtent, 20)

                        onAngleChanged: {
                            if (paintEntity.activePaintObject !== null)
                                paintEntity.activePaintObject.rotate(angle);
                        }
                        onPositionChanged: {
                            if (paintEntity.activePaintObject !== null)
                                paintEntity.activePaintObject.move(position);
                        }
                    }

                    Item {
                        id: objectsPanels

                        anchors.top: transformPanel.bottom
                        anchors.topMargin: 10
                        anchors.left: parent.left
                        anchors.right: parent.right

                        CommonObjectPanel {
                            id: commonObjectPanel

                            objectName: "commonObjectPanel"
                            anchors.left: parent.left
                            anchors.right: parent.right
                            visible: false

                            onParametersChanged: {
                                if (paintEntity.activePaintObject !== null)
                                    paintEntity.activePaintObject.update(parameters);
                            }
                        }

                        ExtrudedTextPanel {
                            id: extrudedTextPanel

                            objectName: "extrudedTextPanel"
                            anchors.top: commonObjectPanel.bottom
                            anchors.topMargin: 20
                            anchors.left: parent.left
                            anchors.right: parent.right
                            visible: false

                            onTextInputChanged: {
                                const object = paintEntity.activePaintObject;
                                if (object !== null && object.type === PaintObject.Type.ExtrudedText)
                                    object.updateText(textInput);
                            }
                        }
                    }
                }
            }
        }

        GridRectangle {
            id: viewBlock

            Layout.row: 0
            Layout.column: 1
            Layout.rowSpan: 1
            Layout.columnSpan: 5

            Row {
                id: viewButtonsRow

                anchors.centerIn: parent
                spacing: 2

                Button {
                    id: topViewButton

                    objectName: "topViewButton"
                    text: qsTr("Top View")

                    onClicked: topViewAnimation.start()

                    ParallelAnimation {
                        id: topViewAnimation

                        PropertyAnimation {
                            target: camera
                            property: "position"
                            to: Qt.vector3d(0.0, 0.0, 35.0)
                            duration: 675
                        }
                        PropertyAnimation {
                            target: camera
                            property: "upVector"
                            to: Qt.vector3d(0.0, 1.0, 0.0)
                            duration: 675
                        }
                    }
                }

                Button {
                    id: frontViewButton

                    objectName: "frontViewButton"
                    text: qsTr("Front View")

                    onClicked: frontViewAnimation.start()

                    ParallelAnimation {
                        id: frontViewAnimation

                        PropertyAnimation {
                            target: camera
                            property: "position"
                            to: Qt.vector3d(0.0, -25.0, 25.0)
                            duration: 675
                        }
                        PropertyAnimation {
                            target: camera
                            property: "upVector"
                            to: Qt.vector3d(0.0, 0.0, 1.0)
                            duration: 675
                        }
                    }
                }
            }
        }

        GridRectangle {
            id: paintBlock

            Layout.row: 1
            Layout.column: 1
            Layout.rowSpan: 11
            Layout.columnSpan: 5

            GestureHints {
                id: gestureHints

                objectName: "gestureHints"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                tool: toolPanel.selectedTool
                pointerOnPlate: baseCuboidPicker.containsMouse
                painting: baseCuboidPicker.isAddingPaintObject
            }

            Scene3D {
                id: scene3D

                objectName: "scene3D"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: gestureHints.top
                focus: true
                aspects: ["input", "logic"]

                Entity {
                    id: rootEntity

                    components: [renderSettings, inputSettings]

                    Entity {
                        id: lightEntity

                        components: [
                            PointLight {
                                color: "#ffffa7"
                                intensity: 0.5
                                enabled: true
                            },
                            Transform {
                                translation: Qt.vector3d(10, 0, 10)
                            }
                        ]
                    }

                    Camera {
                        id: camera

                        projectionType: CameraLens.PerspectiveProjection
                        fieldOfView: 45
                        nearPlane: 0.1
                        farPlane: 100
                        aspectRatio: 1
                        position: Qt.vector3d(0, -25, 25)
                        upVector: Qt.vector3d(0, 0, 1)
                        viewCenter: Qt.vector3d(0, 0, 0)
                    }

                    PaintCameraController {
                        camera: camera
                        lookSpeed: 35
                    }

                    RenderSettings {
                        id: renderSettings

                        activeFrameGraph: ForwardRenderer {
                            camera: camera
                            clearColor: "transparent"
                        }
                        pickingSettings.pickMethod: PickingSettings.TrianglePicking
                    }

                    InputSettings {
                        id: inputSettings
                    }

                    Entity {
                        id: baseCuboidEntity

                        components: [baseCuboid, baseCuboidMaterial, baseCuboidTransform,
                            baseCuboidPicker]

                        CuboidMesh {
                            id: baseCuboid

                            xExtent: 35
                            yExtent: 25
                            zExtent: basePlaneZExtent
                        }

                        Transform {
                            id: baseCuboidTransform
                        }

                        DiffuseSpecularMaterial {
                            id: baseCuboidMaterial

                            ambient: "#ffffff"
                            shininess: 100
                        }

                        ObjectPicker {
                            id: baseCuboidPicker

                            // A paint drag is in progress: moves extend the newest object.
                            property bool isAddingPaintObject: false
                            // A left press on the plate creates an object.
                            property bool paintEnabled: true

                            function beginPaint(coordinate, buttons) {
                                if (paintEnabled && buttons === Qt.LeftButton) {
                                    isAddingPaintObject = true;
                                    paintEntity.onBasePlaneMousePressed(coordinate);
                                }
                            }

                            objectName: "baseCuboidPicker"
                            hoverEnabled: true
                            dragEnabled: true
                            enabled: true

                            onPressed: (pick) => beginPaint(pick.worldIntersection, pick.buttons)
                            onMoved: (pick) => {
                                // While this picker holds the grab, moves off the scene arrive
                                // with no entity and a meaningless point.
                                if (pick.entity === null)
                                    return;
                                basePlaneHoverTransform.translation = Qt.vector3d(
                                            pick.worldIntersection.x, pick.worldIntersection.y,
                                            basePlaneHoverTransform.translation.z);
                                if (!paintEnabled || !isAddingPaintObject)
                                    return;
                                // The release can go to another picker; a move without the
                                // button means the drag is over.
                                if ((pick.buttons & Qt.LeftButton) === 0) {
                                    isAddingPaintObject = false;
                                    return;
                                }
                                paintEntity.onBasePlaneMouseMoved(pick.worldIntersection);
                            }
                            onReleased: isAddingPaintObject = false
                            // Arrives without a released when the press went to another picker.
                            onClicked: isAddingPaintObject = false
                        }
                    }

                    Entity {
                        id: basePlaneHoverEntity

                        property real zCoordinate: 0.01

                        enabled: true
                        components: [basePlaneHoverMesh, basePlaneHoverMaterial,
                            basePlaneHoverTransform]

                        PlaneMesh {
                            id: basePlaneHoverMesh

                            width: 0.3
                            height: 0.3
                        }

                        Transform {
                            id: basePlaneHoverTransform

                            objectName: "basePlaneHoverTransform"
                            translation: Qt.vector3d(0, 0, baseCuboid.zExtent
                                                     + basePlaneHoverEntity.zCoordinate)
                            rotationX: 90
                        }

                        GoochMaterial {
                            id: basePlaneHoverMaterial

                            alpha: 1
                            cool: "#0000b0"
                        }
                    }

                    PaintEntity {
                        id: paintEntity

                        function hideObjectControls() {
                            for (let i = 0; i < objectsPanels.children.length; ++i) {
                                if (objectsPanels.children[i].visible)
                                    objectsPanels.children[i].visible = false;
                            }
                            transformPanel.visible = false;
                            extrudedTextPanel.visible = false;
                            commonObjectPanel.visible = false;
                        }

                        objectName: "paintEntity"

                        // Qt 3D sends presses to the object that was pressed last after a drag
                        // from it ended elsewhere; the plate never sees them.
                        onStrayPress: (coordinate, buttons) => baseCuboidPicker.beginPaint(coordinate,
                                                                                           buttons)

                        onActivePaintObjectChanged: {
                            hideObjectControls();
                            const object = activePaintObject;
                            if (object === null)
                                return;
                            colorPanel.setCurrentItem(object.color);
                            transformPanel.rotationEnabled = object.type !== PaintObject.Curve;
                            transformPanel.initialPosition = object.position;
                            transformPanel.reset();
                            transformPanel.visible = true;
                            const parameters = object.parameters;
                            switch (object.type) {
                            case PaintObject.Type.Cuboid:
                                commonObjectPanel.controlsModel = [
                                            { text: qsTr("X extent"), sliderMin: 0.1,
                                                sliderMax: baseCuboid.xExtent, sliderCurrent: parameters[0] },
                                            { text: qsTr("Y extent"), sliderMin: 0.1,
                                                sliderMax: baseCuboid.yExtent, sliderCurrent: parameters[1] },
                                            { text: qsTr("Z extent"), sliderMin: 0.1, sliderMax: 10,
                                                sliderCurrent: parameters[2] }];
                                break;
                            case PaintObject.Type.Cone:
                                commonObjectPanel.controlsModel = [
                                            { text: qsTr("Length"), sliderMin: 0.1, sliderMax: 10,
                                                sliderCurrent: parameters[0] },
                                            { text: qsTr("Bottom radius"), sliderMin: 0.1, sliderMax: 10,
                                                sliderCurrent: parameters[1] },
                                            { text: qsTr("Top radius"), sliderMin: 0.1, sliderMax: 8,
                                                sliderCurrent: parameters[2] }];
                                break;
                            case PaintObject.Type.Sphere:
                                commonObjectPanel.controlsModel = [
                                            { text: qsTr("Radius"), sliderMin: 0.1, sliderMax: 10,
                                                sliderCurrent: parameters[0] }];
                                break;
                            case PaintObject.Type.Cylinder:
                                commonObjectPanel.controlsModel = [
                                            { text: qsTr("Length"), sliderMin: 0.1, sliderMax: 10,
                                                sliderCurrent: parameters[0] },
                                            { text: qsTr("Radius"), sliderMin: 0.1, sliderMax: 10,
                                                sliderCurrent: parameters[1] }];
                                break;
                            case PaintObject.Type.Torus:
                                commonObjectPanel.controlsModel = [
                                            { text: qsTr("Minor radius"), sliderMin: 0.1, sliderMax: 1,
                                                sliderCurrent: parameters[0] },
                                            { text: qsTr("Radius"), sliderMin: 0.1, sliderMax: 10,
                                                sliderCurrent: parameters[1] }];
                                break;
                            case PaintObject.Type.ExtrudedText:
                                commonObjectPanel.controlsModel = [
                                            { text: qsTr("Scale"), sliderMin: 0.1, sliderMax: 5,
                                                sliderCurrent: parameters[0] }];
                                extrudedTextPanel.initialText = object.text;
                                extrudedTextPanel.visible = true;
                                break;
                            default:
                                break;
                            }
                            if (object.type !== PaintObject.Type.Curve)
                                commonObjectPanel.visible = true;
                        }
                    }
                }
            }
        }
    }
}
