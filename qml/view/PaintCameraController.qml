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
    // The closest the camera comes to the view centre: the last step in is shortened to end here.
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

        // Moves the camera value units toward the view centre, which stays put. A step in ends
        // at zoomLimit at the nearest, so the camera never reaches the centre or passes it.
        function zoom(value) {
            if (value > 0) {
                const distance = rootEntity.camera.viewCenter.minus(rootEntity.camera.position).length()
                const room = distance - rootEntity.zoomLimit
                if (room <= 0)
                    return
                value = Math.min(value, room)
            }
            rootEntity.camera.translate(Qt.vector3d(0, 0, value), Camera.DontTranslateViewCenter)
        }

        // Every move turns by its own delta: two moves of the same size turn twice.
        function orbit(deltaX, deltaY) {
            const degreesPerPixel = rootEntity.lookSpeed * rootEntity.dt
            if (deltaX !== 0)
                rootEntity.camera.panAboutViewCenter(-deltaX * degreesPerPixel, upVector)
            if (deltaY !== 0)
                rootEntity.camera.tiltAboutViewCenter(deltaY * degreesPerPixel)
        }

        sourceDevice: mouseDevice

        onPressed: (mouse) => {
            previousPosition = Qt.point(mouse.x, mouse.y)
        }
        onPositionChanged: (mouse) => {
            const deltaX = mouse.x - previousPosition.x
            const deltaY = mouse.y - previousPosition.y
            if (mouse.buttons === Qt.RightButton) {
                orbit(deltaX, deltaY)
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
    }
}
