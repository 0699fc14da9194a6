import Qt3D.Core 2.15
import Qt3D.Render 2.15
import Qt3D.Extras 2.15

// The small square on the plate under the pointer: where a press would paint.
Entity {
    id: marker

    // Height of the plate's top, which the marker lies just above.
    property real plateTop: 0
    // Lifted off the plate so that the two faces never fight for the same pixels.
    readonly property real zCoordinate: 0.01

    // Follows the pointer to `point` on the plate.
    function moveTo(point) {
        // The plate pointer and Qt 3D's pick may both place it for one move, a rounding apart:
        // the second is no change to draw.
        const at = basePlaneHoverTransform.translation;
        if (Math.abs(point.x - at.x) < 1e-3 && Math.abs(point.y - at.y) < 1e-3)
            return;
        basePlaneHoverTransform.translation = Qt.vector3d(point.x, point.y, at.z);
    }

    enabled: true
    components: [markerMesh, markerMaterial, basePlaneHoverTransform]

    PlaneMesh {
        id: markerMesh

        width: 0.3
        height: 0.3
    }

    Transform {
        id: basePlaneHoverTransform

        objectName: "basePlaneHoverTransform"
        translation: Qt.vector3d(0, 0, marker.plateTop + marker.zCoordinate)
        rotationX: 90
    }

    GoochMaterial {
        id: markerMaterial

        alpha: 1
        cool: "#0000b0"
    }
}
