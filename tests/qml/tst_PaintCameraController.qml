import QtQuick 2.15
import QtQuick.Scene3D 2.15
import Qt3D.Core 2.15
import Qt3D.Render 2.15
import Qt3D.Input 2.15
import Qt3D.Extras 2.15
import QtTest 1.15
import "../../qml"

// The controller in a real 3D view, driven by mouse and wheel events on it. Qt 3D's input aspect
// hands the events over in a later frame, so every check waits for the camera to get there. A
// reference camera, never rendered, goes through the turns and shifts the controller should make;
// a final distinct motion serves as a barrier where a check is about motions that must not happen.
TestCase {
    id: testCase

    readonly property vector3d startPosition: Qt.vector3d(0, -25, 25)
    readonly property vector3d startUp: Qt.vector3d(0, 0, 1)
    readonly property vector3d worldZ: Qt.vector3d(0, 0, 1)
    // The main window's settings: orbit 35 × 0.001 degrees and shift 15 × 0.001 units per pixel.
    readonly property real degreesPerPixel: 0.035
    readonly property real unitsPerPixel: 0.015

    name: "PaintCameraController"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Camera {
        id: reference

        projectionType: CameraLens.PerspectiveProjection
    }

    Scene3D {
        id: scene3D

        anchors.fill: parent
        aspects: ["input", "logic"]

        Entity {
            Camera {
                id: camera

                projectionType: CameraLens.PerspectiveProjection
                fieldOfView: 45
                nearPlane: 0.1
                farPlane: 100
                position: testCase.startPosition
                upVector: testCase.startUp
                viewCenter: Qt.vector3d(0, 0, 0)
            }

            PaintCameraController {
                id: controller

                camera: camera
                lookSpeed: 35
            }

            RenderSettings {
                activeFrameGraph: ForwardRenderer {
                    camera: camera
                    clearColor: "transparent"
                }
            }

            InputSettings {}
        }
    }

    function mouseHandler() {
        for (let i = 0; i < controller.data.length; ++i) {
            if (controller.data[i].previousPosition !== undefined)
                return controller.data[i]
        }
        return null
    }

    function init() {
        // pan and tilt outlive a drag; back to zero, a turn by nothing, so no test depends on
        // the steps of the one before.
        const handler = mouseHandler()
        verify(handler)
        handler.pan = 0
        handler.tilt = 0
        for (const c of [camera, reference]) {
            c.position = startPosition
            c.upVector = startUp
            c.viewCenter = Qt.vector3d(0, 0, 0)
        }
    }

    function sameVector(a, b) {
        return a.minus(b).length() < 1e-3
    }

    function waitForReference() {
        tryVerify(() => sameVector(camera.position, reference.position)
                        && sameVector(camera.viewCenter, reference.viewCenter), 5000,
                  "the camera does not reach the pose of the reference camera, "
                  + reference.position + " looking at " + reference.viewCenter)
        verify(sameVector(camera.upVector, reference.upVector))
    }

    function distance() {
        return camera.viewCenter.minus(camera.position).length()
    }

    // A drag from (x, y) through the given offsets from it, with buttons held.
    function drag(pressButton, buttons, x, y, steps) {
        mousePress(scene3D, x, y, pressButton)
        for (const step of steps)
            mouseMove(scene3D, x + step[0], y + step[1], -1, buttons)
        mouseRelease(scene3D, x + steps[steps.length - 1][0], y + steps[steps.length - 1][1],
                     pressButton)
    }

    function wheel(notches) {
        mouseWheel(scene3D, 200, 200, 0, notches * 120)
    }

    function test_rightDragOrbitsOncePerDistinctStep() {
        // Sideways by 10 pixels per event: only the first event changes pan; then 20 pixels.
        drag(Qt.RightButton, Qt.RightButton, 100, 200, [[10, 0], [20, 0], [30, 0], [50, 0]])
        reference.panAboutViewCenter(-10 * degreesPerPixel, worldZ)
        reference.panAboutViewCenter(-20 * degreesPerPixel, worldZ)
        waitForReference()
        // Pointer right turns the camera clockwise seen from above: it moves towards -x.
        verify(camera.position.x < -0.1)
        fuzzyCompare(mouseHandler().pan, -20 * degreesPerPixel, 1e-9)
        compare(mouseHandler().tilt, 0)
    }

    function test_rightDragTilts() {
        drag(Qt.RightButton, Qt.RightButton, 200, 100, [[0, 12], [0, 24], [0, 31]])
        reference.tiltAboutViewCenter(12 * degreesPerPixel)
        reference.tiltAboutViewCenter(7 * degreesPerPixel)
        waitForReference()
        // Pointer down tilts the camera up, over the plate.
        verify(camera.position.z > startPosition.z)
    }

    function test_aNewDragStartsAtItsPress() {
        drag(Qt.RightButton, Qt.RightButton, 100, 100, [[13, 0]])
        // Far from where the last drag ended: only the 6 pixels from this press count.
        drag(Qt.RightButton, Qt.RightButton, 300, 300, [[6, 0]])
        reference.panAboutViewCenter(-13 * degreesPerPixel, worldZ)
        reference.panAboutViewCenter(-6 * degreesPerPixel, worldZ)
        waitForReference()
    }

    function test_leftAndRightDragPans() {
        drag(Qt.RightButton, Qt.LeftButton | Qt.RightButton, 200, 200, [[20, 0], [20, 30]])
        reference.translate(Qt.vector3d(-20 * unitsPerPixel, 0, 0))
        reference.translate(Qt.vector3d(0, 30 * unitsPerPixel, 0))
        waitForReference()
        // Pointer right moves the camera left; the view centre goes along.
        verify(camera.viewCenter.x < -0.2)
        verify(camera.viewCenter.z > 0.2)
    }

    function test_otherButtonsMoveNothing_data() {
        return [
            { tag: "left", press: Qt.LeftButton, buttons: Qt.LeftButton },
            { tag: "middle", press: Qt.MiddleButton, buttons: Qt.MiddleButton },
            { tag: "right and middle", press: Qt.RightButton,
              buttons: Qt.RightButton | Qt.MiddleButton },
            { tag: "all three", press: Qt.RightButton,
              buttons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton }
        ]
    }

    function test_otherButtonsMoveNothing(data) {
        drag(data.press, data.buttons, 150, 150, [[17, 9], [41, -23]])
        // Barrier: one right-button step.
        drag(Qt.RightButton, Qt.RightButton, 150, 150, [[-3, 0]])
        reference.panAboutViewCenter(3 * degreesPerPixel, worldZ)
        waitForReference()
    }

    // One wheel step that must move the camera; returns once it has.
    function wheelStep(notches) {
        const before = distance()
        wheel(notches)
        tryVerify(() => Math.abs(distance() - before) > 1e-3, 5000,
                  "no zoom from a distance of " + before)
    }

    function test_wheelZoomsUntilWithinTheLimit() {
        const start = distance()
        fuzzyCompare(start, 25 * Math.SQRT2, 1e-4)
        // Out and back in: a standard notch is 1.8 units either way.
        wheelStep(-1)
        fuzzyCompare(distance(), start + 1.8, 1e-3)
        wheelStep(1)
        fuzzyCompare(distance(), start, 1e-3)

        for (let i = 0; i < 19; ++i)
            wheelStep(1)
        fuzzyCompare(distance(), start - 19 * 1.8, 1e-3)
        // About 1.16 away: the twentieth notch is still taken, whole, and carries the camera
        // past the centre, which it then looks back at.
        wheelStep(1)
        fuzzyCompare(distance(), 20 * 1.8 - start, 1e-3)
        verify(camera.position.z < 0)

        // Now within the limit: in is refused, out still allowed. Had the step in been taken,
        // the camera would have crossed the centre again and end 1.16 + 1.8 away.
        wheel(1)
        wheelStep(-1)
        fuzzyCompare(distance(), 20 * 1.8 - start + 1.8, 1e-3)
        verify(camera.position.z < 0)
    }

    function test_zoomingInAtExactlyTheLimitIsRefused() {
        camera.position = Qt.vector3d(0, 0, 1)
        camera.upVector = Qt.vector3d(0, 1, 0)
        compare(distance(), controller.zoomLimit)
        wheel(1)
        // Barrier: zooming out. Had the step in been taken, the camera would stand behind the
        // centre and end 2.6 away instead of 2.8.
        wheel(-1)
        tryVerify(() => Math.abs(camera.position.z - 2.8) < 1e-3, 5000,
                  "the camera does not end 2.8 above the centre")
    }

    function test_zoomingInJustOutsideTheLimitIsTaken() {
        camera.position = Qt.vector3d(0, 0, 1.01)
        camera.upVector = Qt.vector3d(0, 1, 0)
        wheel(1)
        tryVerify(() => Math.abs(camera.position.z - (1.01 - 1.8)) < 1e-3, 5000,
                  "the camera does not take the whole step past the centre")
    }
}
