import Qt3D.Core 2.15
import Qt3D.Render 2.15
import Qt3D.Input 2.15

// Orbits the camera with the right button, pans it with the left and right buttons together and
// zooms it with the wheel.
Entity {
    id: rootEntity

    property Camera camera
    property real linearSpeed: 15
    property real lookSpeed: 1000
    // Distance to the view centre at or below which zooming in is refused.
    property real zoomLimit: 1
    // Nothing measures time: every motion is simply scaled by this constant.
    property real dt: 0.001

    MouseDevice {
        id: mouseDevice
    }

    MouseHandler {
        id: mouseHandler

        property point previousPosition: Qt.point(0, 0)
        readonly property vector3d upVector: Qt.vector3d(0.0, 0.0, 1.0)
        // The camera turns in the change handlers, so a move that repeats the previous move's
        // angle turns nothing: a steady sideways drag orbits once, not once per event.
        property real pan: 0
        property real tilt: 0

        // Moves the camera value units toward the view centre, which stays put.
        function zoom(value) {
            const distance = rootEntity.camera.viewCenter.minus(rootEntity.camera.position).length()
            if (value <= 0 || distance > rootEntity.zoomLimit)
                rootEntity.camera.translate(Qt.vector3d(0, 0, value), Camera.DontTranslateViewCenter)
        }

        sourceDevice: mouseDevice

        onPressed: (mouse) => {
            previousPosition = Qt.point(mouse.x, mouse.y)
        }
        onPositionChanged: (mouse) => {
            const deltaX = mouse.x - previousPosition.x
            const deltaY = mouse.y - previousPosition.y
            if (mouse.buttons === Qt.RightButton) {
                pan = -deltaX * rootEntity.lookSpeed * rootEntity.dt
                tilt = deltaY * rootEntity.lookSpeed * rootEntity.dt
            } else if (mouse.buttons === (Qt.LeftButton | Qt.RightButton)) {
                // Opposite to the pointer, so the scene follows it.
                const dx = -deltaX * rootEntity.linearSpeed * rootEntity.dt
                const dy = deltaY * rootEntity.linearSpeed * rootEntity.dt
                rootEntity.camera.translate(Qt.vector3d(dx, dy, 0))
            }
            previousPosition = Qt.point(mouse.x, mouse.y)
        }
        onWheel: (wheel) => {
            zoom(wheel.angleDelta.y * rootEntity.linearSpeed * rootEntity.dt)
        }
        onPanChanged: rootEntity.camera.panAboutViewCenter(pan, upVector)
        onTiltChanged: rootEntity.camera.tiltAboutViewCenter(tilt)
    }
}
