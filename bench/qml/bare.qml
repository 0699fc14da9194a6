import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Qt3D.Core 2.15
import QtQuick.Scene3D 2.15
import Qt3D.Render 2.15
import Qt3D.Input 2.15
import Qt3D.Extras 2.15

// The reference scene: the window's layout, camera, light, plate and hover marker, with objects
// declared as plain entities of the same meshes, sizes and components as painted ones. The
// benchmark sets kind and count (or curveCount), or drags on the plate with dragKind.
ApplicationWindow {
    id: window

    // Kinds by their paint-object numbering: 1 cuboid, 2 sphere, 3 cone, 4 cylinder, 5 torus,
    // 6 text, 7 curve.
    property int kind: 0
    property int count: 0
    property int curveCount: 0
    property int dragKind: 1
    property color objectColor: "#b22222"

    // Where object i of a populated scene stands; the benchmark lays painted scenes out alike.
    function gridPoint(i) {
        return Qt.vector3d(-17 + (i % 40) * 0.85, -12 + (Math.floor(i / 40) % 25) * 0.95, 0.05);
    }
    function curveStart(i) {
        return Qt.vector3d(-8, -10 + i, 0.05);
    }
    function curveEnd(i) {
        return Qt.vector3d(8, -10 + i, 0.05);
    }
    function newest() {
        if (dragKind === 7)
            return curves.objectAt(curves.count - 1);
        return instantiators[dragKind - 1].objectAt(instantiators[dragKind - 1].count - 1);
    }
    function beginDrag(point) {
        if (dragKind === 7) {
            curveCount += 1;
        } else {
            kind = dragKind;
            count += 1;
        }
        const object = newest();
        object.start = point;
        object.end = point;
    }
    function extendDrag(point) {
        const object = newest();
        object.end = point;
        object.drawn = true;
    }

    readonly property var instantiators: [cuboids, spheres, cones, cylinders, tori, texts]
    readonly property vector3d populatedDrag: Qt.vector3d(0.3, 0.3, 0)

    width: Screen.width * 3 / 4
    height: Screen.height * 3 / 4
    visible: true
    title: "Bare scene"
    color: "#505050"

    GridLayout {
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
            Layout.row: 0
            Layout.column: 0
            Layout.rowSpan: 12
            Layout.columnSpan: 1
        }

        GridRectangle {
            Layout.row: 0
            Layout.column: 1
            Layout.rowSpan: 1
            Layout.columnSpan: 5
        }

        GridRectangle {
            Layout.row: 1
            Layout.column: 1
            Layout.rowSpan: 11
            Layout.columnSpan: 5

            Scene3D {
                objectName: "scene3D"
                anchors.fill: parent
                focus: true
                aspects: ["input", "logic"]

                Entity {
                    components: [renderSettings, inputSettings]

                    Entity {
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
                        components: [plateMesh, plateMaterial, plateTransform, platePicker]

                        CuboidMesh {
                            id: plateMesh

                            xExtent: 35
                            yExtent: 25
                            zExtent: 0.1
                        }

                        Transform {
                            id: plateTransform
                        }

                        DiffuseSpecularMaterial {
                            id: plateMaterial

                            ambient: "#ffffff"
                            shininess: 100
                        }

                        ObjectPicker {
                            id: platePicker

                            property bool dragging: false

                            hoverEnabled: true
                            dragEnabled: true

                            onPressed: (pick) => {
                                if (pick.buttons === Qt.LeftButton) {
                                    dragging = true;
                                    window.beginDrag(pick.worldIntersection);
                                }
                            }
                            onMoved: (pick) => {
                                if (pick.entity === null)
                                    return;
                                hoverTransform.translation = Qt.vector3d(pick.worldIntersection.x,
                                                                         pick.worldIntersection.y,
                                                                         hoverTransform.translation.z);
                                if (dragging)
                                    window.extendDrag(pick.worldIntersection);
                            }
                            onReleased: dragging = false
                        }
                    }

                    Entity {
                        components: [hoverMesh, hoverMaterial, hoverTransform]

                        PlaneMesh {
                            id: hoverMesh

                            width: 0.3
                            height: 0.3
                        }

                        Transform {
                            id: hoverTransform

                            translation: Qt.vector3d(0, 0, 0.11)
                            rotationX: 90
                        }

                        GoochMaterial {
                            id: hoverMaterial

                            alpha: 1
                            cool: "#0000b0"
                        }
                    }

                    Entity {
                        id: objects

                        NodeInstantiator {
                            id: cuboids

                            model: window.kind === 1 ? window.count : 0
                            delegate: Entity {
                                property vector3d start: window.gridPoint(index)
                                property vector3d end: start.plus(window.populatedDrag)
                                property bool drawn: true

                                components: [
                                    ObjectPicker {
                                        enabled: false
                                        hoverEnabled: true
                                    },
                                    CuboidMesh {
                                        xExtent: Math.abs(end.x - start.x)
                                        yExtent: Math.abs(end.y - start.y)
                                        zExtent: 1
                                    },
                                    Transform {
                                        translation: Qt.vector3d((start.x + end.x) * 0.5,
                                                                 (start.y + end.y) * 0.5, 0.6)
                                    },
                                    ObjectMaterial {
                                        ambient: window.objectColor
                                    }
                                ]
                            }
                        }

                        NodeInstantiator {
                            id: spheres

                            model: window.kind === 2 ? window.count : 0
                            delegate: Entity {
                                property vector3d start: window.gridPoint(index)
                                property vector3d end: start.plus(window.populatedDrag)
                                property bool drawn: true

                                components: [
                                    ObjectPicker {
                                        enabled: false
                                        hoverEnabled: true
                                    },
                                    SphereMesh {
                                        radius: Math.hypot(end.x - start.x, end.y - start.y)
                                        slices: 50
                                    },
                                    Transform {
                                        translation: Qt.vector3d(start.x, start.y, 0.05)
                                    },
                                    ObjectMaterial {
                                        ambient: window.objectColor
                                    }
                                ]
                            }
                        }

                        NodeInstantiator {
                            id: cones

                            model: window.kind === 3 ? window.count : 0
                            delegate: Entity {
                                property vector3d start: window.gridPoint(index)
                                property vector3d end: start.plus(window.populatedDrag)
                                property bool drawn: true
                                readonly property real radius: Math.hypot(end.x - start.x,
                                                                          end.y - start.y)

                                components: [
                                    ObjectPicker {
                                        enabled: false
                                        hoverEnabled: true
                                    },
                                    ConeMesh {
                                        hasBottomEndcap: true
                                        hasTopEndcap: true
                                        length: 5
                                        bottomRadius: radius
                                        topRadius: radius * 0.1
                                        slices: 50
                                    },
                                    Transform {
                                        translation: Qt.vector3d(start.x, start.y, 2.55)
                                        rotationX: 90
                                    },
                                    ObjectMaterial {
                                        ambient: window.objectColor
                                    }
                                ]
                            }
                        }

                        NodeInstantiator {
                            id: cylinders

                            model: window.kind === 4 ? window.count : 0
                            delegate: Entity {
                                property vector3d start: window.gridPoint(index)
                                property vector3d end: start.plus(window.populatedDrag)
                                property bool drawn: true

                                components: [
                                    ObjectPicker {
                                        enabled: false
                                        hoverEnabled: true
                                    },
                                    CylinderMesh {
                                        length: 5
                                        radius: Math.hypot(end.x - start.x, end.y - start.y)
                                        slices: 50
                                    },
                                    Transform {
                                        translation: Qt.vector3d(start.x, start.y, 2.55)
                                        rotationX: 90
                                    },
                                    ObjectMaterial {
                                        ambient: window.objectColor
                                    }
                                ]
                            }
                        }

                        NodeInstantiator {
                            id: tori

                            model: window.kind === 5 ? window.count : 0
                            delegate: Entity {
                                property vector3d start: window.gridPoint(index)
                                property vector3d end: start.plus(window.populatedDrag)
                                property bool drawn: true

                                components: [
                                    ObjectPicker {
                                        enabled: false
                                        hoverEnabled: true
                                    },
                                    TorusMesh {
                                        minorRadius: 0.5
                                        radius: Math.hypot(end.x - start.x, end.y - start.y)
                                        rings: 50
                                    },
                                    Transform {
                                        translation: Qt.vector3d(start.x, start.y, 0.55)
                                    },
                                    ObjectMaterial {
                                        ambient: window.objectColor
                                    }
                                ]
                            }
                        }

                        NodeInstantiator {
                            id: texts

                            model: window.kind === 6 ? window.count : 0
                            delegate: Entity {
                                property vector3d start: window.gridPoint(index)
                                property vector3d end: start.plus(window.populatedDrag)
                                property bool drawn: true

                                components: [
                                    ObjectPicker {
                                        enabled: false
                                        hoverEnabled: true
                                    },
                                    ExtrudedTextMesh {
                                        depth: 0.25
                                        text: "Text"
                                    },
                                    Transform {
                                        translation: Qt.vector3d(start.x, start.y, 0.05)
                                        scale: Math.abs(end.x - start.x) / 2.5
                                        rotationX: 45
                                    },
                                    ObjectMaterial {
                                        ambient: window.objectColor
                                    }
                                ]
                            }
                        }

                        NodeInstantiator {
                            id: curves

                            model: window.curveCount
                            delegate: BareCurve {
                                start: window.curveStart(index)
                                end: window.curveEnd(index)
                                drawn: true
                                tubeColor: window.objectColor
                            }
                        }
                    }
                }
            }
        }
    }
}
