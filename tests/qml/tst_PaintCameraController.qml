import QtQuick 2.15
import QtQuick.Scene3D 2.15
import Qt3D.Core 2.15
import Qt3D.Render 2.15
import Qt3D.Input 2.15
import Qt3D.Extras 2.15
import QtTest 1.15
import "../../qml/view"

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

    // Moves of the same size and moves of different sizes over the same distance.
    function test_rightDragOrbitsByEveryMove_data() {
        return [
            { tag: "sideways, even", steps: [[10, 0], [20, 0], [30, 0], [40, 0]], total: [40, 0] },
            { tag: "sideways, uneven", steps: [[3, 0], [20, 0], [27, 0], [40, 0]], total: [40, 0] },
            { tag: "sideways, back and forth", steps: [[15, 0], [30, 0], [15, 0], [30, 0]],
              total: [30, 0] },
            { tag: "down, even", steps: [[0, 12], [0, 24], [0, 36]], total: [0, 36] },
            { tag: "down, uneven", steps: [[0, 1], [0, 30], [0, 36]], total: [0, 36] }
        ]
    }

    function test_rightDragOrbitsByEveryMove(data) {
        drag(Qt.RightButton, Qt.RightButton, 100, 100, data.steps)
        // Turns about the world Z axis add up, and so do tilts about the camera's own
        // horizontal axis, which a tilt leaves where it is.
        if (data.total[0] !== 0)
            reference.panAboutViewCenter(-data.total[0] * degreesPerPixel, worldZ)
        if (data.total[1] !== 0)
            reference.tiltAboutViewCenter(data.total[1] * degreesPerPixel)
        waitForReference()
        // Pointer right turns the camera clockwise seen from above: it moves towards -x.
        if (data.total[0] > 0)
            verify(camera.position.x < -0.1)
        // Pointer down tilts the camera up, over the plate.
        if (data.total[1] > 0)
            verify(camera.position.z > startPosition.z)
    }

    function test_diagonalDragTurnsAndTiltsEveryMove() {
        drag(Qt.RightButton, Qt.RightButton, 100, 100, [[8, 8], [16, 16], [24, 24]])
        for (let i = 0; i < 3; ++i) {
            reference.panAboutViewCenter(-8 * degreesPerPixel, worldZ)
            reference.tiltAboutViewCenter(8 * degreesPerPixel)
        }
        waitForReference()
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

    function test_aNotchIsAStepEitherWay() {
        const start = distance()
        fuzzyCompare(start, 25 * Math.SQRT2, 1e-4)
        wheelStep(-1)
        fuzzyCompare(distance(), start + 1.8, 1e-3)
        wheelStep(1)
        fuzzyCompare(distance(), start, 1e-3)
    }

    // Distances from the view centre along the start pose's line of sight, and notches in.
    function test_zoomingInStopsAtTheLimit_data() {
        return [
            { tag: "40 notches from the start pose", from: 25 * Math.SQRT2, notches: 40 },
            { tag: "a notch just outside the limit", from: 1.01, notches: 1 },
            { tag: "a notch and a half outside the limit", from: 1 + 2.7, notches: 2 },
            { tag: "at the limit", from: 1, notches: 1 },
            { tag: "already inside the limit", from: 0.5, notches: 3 }
        ]
    }

    function test_zoomingInStopsAtTheLimit(data) {
        const sight = startPosition.normalized()
        camera.position = sight.times(data.from)
        const limit = controller.zoomLimit
        const expected = Math.min(data.from, limit)
        let nearest = distance()
        let crossed = false
        const watch = () => {
            nearest = Math.min(nearest, distance())
            crossed = crossed || camera.position.dotProduct(sight) <= 0
        }
        camera.positionChanged.connect(watch)
        try {
            for (let i = 0; i < data.notches; ++i)
                wheel(1)
            // Barrier: one notch out, taken whole.
            wheel(-1)
            tryVerify(() => Math.abs(distance() - (expected + 1.8)) < 1e-3, 5000,
                      "the camera does not end a notch out from " + expected + ", but at "
                      + distance())
        } finally {
            camera.positionChanged.disconnect(watch)
        }
        verify(nearest >= expected - 1e-4, "the camera came within " + nearest)
        verify(!crossed, "the camera passed the view centre")
        // Still looking along the same line at the same centre.
        verify(sameVector(camera.position.normalized(), sight))
        verify(sameVector(camera.viewCenter, Qt.vector3d(0, 0, 0)))
    }
}
