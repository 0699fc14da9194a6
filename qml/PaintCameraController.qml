import Qt3D.Core 2.15
import Qt3D.Render 2.15
import Qt3D.Input 2.15

Entity {
    id: rootEntity

    property Camera camera
    property real linearSpeed: 15
    property real lookSpeed: 1000
    property real zoomLimit: 1
    property real dt: 0.001
}
