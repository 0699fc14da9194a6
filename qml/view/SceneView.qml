import QtQuick 2.15
import QtQuick.Scene3D 2.15
import Qt3D.Core 2.15
import Qt3D.Render 2.15
import Qt3D.Input 2.15
import Qt3D.Extras 2.15
import ferrowind.framePacer 1.0
import ferrowind.paintEntity 1.0
import ferrowind.pictureRender 1.0
import ferrowind.platePointer 1.0
import ferrowind.selection 1.0
import ferrowind.units 1.0
import ferrowind.view 1.0

// The 3D view: the scene on its plate, the camera and its controller, the editing aids drawn over
// the scene, and the pointer's paint gesture on the plate.
Item {
    id: view

    readonly property vector3d startPosition: Qt.vector3d(0, -25, 25)
    readonly property alias scene: paintEntity
    readonly property alias camera: camera
    readonly property alias scene3D: scene3D
    readonly property alias framePacer: framePacer
    readonly property alias pictureRender: pictureRender
    readonly property alias plate: basePlate
    // The selected object's position and size in mm, kept up to date.
    readonly property alias selectionMeasure: selectionMeasure
    // The pointer is over the plate, and a paint drag is in progress.
    readonly property bool pointerOnPlate: basePlate.picker.containsMouse
    readonly property bool painting: basePlate.picker.isAddingPaintObject
    // A left press on the plate paints a new object: off under the select and delete tools.
    property alias paintEnabled: basePlate.paintEnabled
    // The history that the view's own edits (drags) go through.
    property alias history: moveDrag.history
    // A drag on an object moves it: the select tool.
    property alias moveEnabled: moveDrag.enabled
    // The step that drags snap to, in mm; 0 snaps nothing.
    property alias snapStep: moveDrag.snapStep
    readonly property alias moveDrag: moveDrag

    // The lens is orthographic rather than perspective.
    property bool orthographic: false

    // Turns the camera to look straight down on the plate.
    function showTopView() {
        turnCamera(Qt.vector3d(0, 0, 35), Qt.vector3d(0, 1, 0), Qt.vector3d(0, 0, 0));
    }
    // Turns the camera back to the view from the front: the start pose.
    function showFrontView() {
        turnCamera(startPosition, Qt.vector3d(0, 0, 1), Qt.vector3d(0, 0, 0));
    }
    // The start pose at once, as a new or opened scene has it.
    function resetCamera() {
        cameraTurn.stop();
        camera.position = startPosition;
        camera.upVector = Qt.vector3d(0, 0, 1);
        camera.viewCenter = Qt.vector3d(0, 0, 0);
        framePacer.wake();
    }
    // Looks along `direction` (towards the scene) with `upVector` up, framing every object, or
    // the plate when there is none.
    function lookAlong(direction, upVector) {
        const plateSize = Qt.size(basePlate.xExtent, basePlate.yExtent);
        const centre = SceneFraming.centre(paintEntity, plateSize);
        const distance = SceneFraming.distance(paintEntity, plateSize, camera.fieldOfView,
                                               camera.aspectRatio);
        turnCamera(centre.minus(direction.normalized().times(distance)), upVector, centre);
    }
    // Frames everything from where the camera looks now.
    function fitAll() {
        lookAlong(camera.viewCenter.minus(camera.position), camera.upVector);
    }
    // One of the six views along the scene's axes, by name: front, back, left, right, top,
    // bottom.
    function showAxisView(name) {
        const z = Qt.vector3d(0, 0, 1);
        const y = Qt.vector3d(0, 1, 0);
        switch (name) {
        case "front":
            return lookAlong(Qt.vector3d(0, 1, 0), z);
        case "back":
            return lookAlong(Qt.vector3d(0, -1, 0), z);
        case "left":
            return lookAlong(Qt.vector3d(1, 0, 0), z);
        case "right":
            return lookAlong(Qt.vector3d(-1, 0, 0), z);
        case "top":
            return lookAlong(Qt.vector3d(0, 0, -1), y);
        case "bottom":
            return lookAlong(Qt.vector3d(0, 0, 1), y);
        }
    }
    // Swings the camera to `position` with `upVector` up, looking at `centre`.
    function turnCamera(position, upVector, centre) {
        cameraTurn.stop();
        turnPosition.to = position;
        turnUp.to = upVector;
        turnCentre.to = centre;
        cameraTurn.start();
    }

    // Scene3D asks for a frame after every frame; at rest it gets none.
    FramePacer {
        id: framePacer

        objectName: "framePacer"
        view: scene3D
    }

    ParallelAnimation {
        id: cameraTurn

        PropertyAnimation {
            id: turnPosition

            target: camera
            property: "position"
            duration: 675
        }
        PropertyAnimation {
            id: turnUp

            target: camera
            property: "upVector"
            duration: 675
        }
        PropertyAnimation {
            id: turnCentre

            target: camera
            property: "viewCenter"
            duration: 675
        }
    }

    ObjectMeasure {
        id: selectionMeasure

        // The scene goes first when the window closes.
        object: paintEntity ? paintEntity.activePaintObject : null
    }

    MoveDrag {
        id: moveDrag

        objectName: "moveDrag"
        view: scene3D
        camera: camera
    }

    // Presses and drags on the plate, answered at the mouse event. Qt 3D's pick of the same event
    // comes with the next frame, which would draw each paint move a frame late; it keeps the hover
    // marker and the clicks.
    PlatePointer {
        id: platePointer

        objectName: "platePointer"
        view: scene3D
        camera: camera
        plateSize: Qt.vector3d(basePlate.xExtent, basePlate.yExtent, basePlate.zExtent)

        onPressed: (onPlate, point, buttons) => {
            if (onPlate)
                basePlate.picker.beginPaint(point, buttons);
            else if (basePlate.picker.isAddingPaintObject && (buttons & Qt.RightButton))
                basePlate.picker.abandonPaint();
        }
        // Moves off the plate leave the object as the last move on it sized it.
        onMoved: (onPlate, point, buttons) => {
            if (onPlate || (buttons & Qt.LeftButton) === 0 || (buttons & Qt.RightButton))
                basePlate.picker.extendPaint(point, buttons);
        }
        onReleased: basePlate.picker.endPaint()
        // Over the bare plate, or under a paint tool over an object's top, the marker follows at
        // the move itself; where an object may be in the way otherwise, Qt 3D's pick of the move
        // decides, a frame later.
        scene: paintEntity
        onHovered: (point) => {
            if (!basePlate.picker.isAddingPaintObject)
                hoverMarker.moveTo(point);
        }
    }

    // A drag of the select tool from the empty plate selects what lies inside its rectangle.
    SelectionRectangle {
        id: selectionRectangle

        objectName: "selectionRectangle"
        view: scene3D
        camera: camera
        scene: paintEntity
    }

    Scene3D {
        id: scene3D

        objectName: "scene3D"
        anchors.fill: parent
        focus: true
        aspects: ["input", "logic"]
        Accessible.role: Accessible.Canvas
        Accessible.name: qsTr("3D view")
        Accessible.description: qsTr("The scene. The object list, shown from the View menu, reaches its objects without a pointer")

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

                // What the orthographic lens shows: as much as the perspective one does at the
                // view centre, so that a switch keeps the picture's size.
                readonly property real orthographicHalfHeight: SceneFraming.orthographicHalfHeight(
                                                                   position.minus(viewCenter).length(),
                                                                   fieldOfView)

                projectionType: view.orthographic ? CameraLens.OrthographicProjection
                                                  : CameraLens.PerspectiveProjection
                left: -orthographicHalfHeight * aspectRatio
                right: orthographicHalfHeight * aspectRatio
                bottom: -orthographicHalfHeight
                top: orthographicHalfHeight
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

                // The view as a forward renderer draws it, and beside it the branch that draws
                // Export Picture…'s picture offscreen, enabled only while a picture is made.
                activeFrameGraph: RenderSurfaceSelector {
                    TechniqueFilter {
                        matchAll: [
                            FilterKey {
                                name: "renderingStyle"
                                value: "forward"
                            }
                        ]

                        Viewport {
                            normalizedRect: Qt.rect(0, 0, 1, 1)

                            CameraSelector {
                                camera: camera

                                ClearBuffers {
                                    buffers: ClearBuffers.ColorDepthBuffer
                                    clearColor: "transparent"

                                    FrustumCulling {}
                                }
                            }
                        }

                        PictureRender {
                            id: pictureRender

                            camera: camera
                            pacer: framePacer
                            editingAids: editingAidsLayer
                        }
                    }
                }
                pickingSettings.pickMethod: PickingSettings.TrianglePicking
                // Qt 3D draws a frame only when its scene changed or its renderer has work
                // left, and Scene3D says so in every frame: the frame pacer draws until it stops.
                renderPolicy: RenderSettings.OnDemand
            }

            InputSettings {
                id: inputSettings
            }

            BasePlate {
                id: basePlate

                scene: paintEntity
                marker: hoverMarker
                rectangleSelection: selectionRectangle
            }

            // What the view shows only while editing; a picture of the scene leaves it out.
            Entity {
                id: editingAids

                components: [editingAidsLayer]

                Layer {
                    id: editingAidsLayer

                    recursive: true
                }

                // Part of the plate, but left out of a picture of the scene as the marker is.
                PlateGrid {
                    objectName: "plateGrid"
                    plateSize: Qt.size(basePlate.xExtent, basePlate.yExtent)
                    plateTop: basePlate.zExtent / 2
                    plateColor: basePlate.color
                }

                HoverMarker {
                    id: hoverMarker

                    plateTop: basePlate.zExtent
                }

                SelectionMark {
                    scene: paintEntity
                }
            }

            PaintEntity {
                id: paintEntity

                objectName: "paintEntity"
            }
        }
    }

    SizeReadout {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 6
        visible: selectionMeasure.object !== null
        size: selectionMeasure.size
    }

    DragReadout {
        x: Math.min(moveDrag.pointer.x + 16, view.width - width)
        y: Math.max(moveDrag.pointer.y - height - 8, 0)
        visible: moveDrag.dragging
        position: moveDrag.shownPosition
    }

    // A button keeps the focus after a click; a press in the view takes it back, so that keys go
    // to the scene and not to the button. It only watches: the press goes on to the view below.
    Item {
        anchors.fill: scene3D

        PointHandler {
            acceptedButtons: Qt.AllButtons
            onActiveChanged: {
                if (active)
                    scene3D.forceActiveFocus();
            }
        }
    }

    // The rectangle as it is dragged, over the view.
    Rectangle {
        objectName: "selectionRectangleFrame"
        x: selectionRectangle.rectangle.x
        y: selectionRectangle.rectangle.y
        width: selectionRectangle.rectangle.width
        height: selectionRectangle.rectangle.height
        visible: selectionRectangle.active
        color: "#30ffcc00"
        border.width: 1
        border.color: "#ffcc00"
    }
}
