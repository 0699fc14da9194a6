import QtQml 2.15
import Qt3D.Core 2.15
import Qt3D.Render 2.15
import Qt3D.Extras 2.15

// A tube of 39 cylinders along a quadratic Bezier curve with three control spheres, laid out from
// a start and an end point the way a dragged curve is; every layout sets every segment's length.
Entity {
    id: curve

    property vector3d start
    property vector3d end
    property bool drawn: false
    property color tubeColor: "#b22222"

    readonly property int segmentCount: 39
    readonly property real curveHeight: 0.21
    readonly property real lift: 0.16

    function layout() {
        if (!drawn || segments.count < segmentCount || controlSpheres.count < 3)
            return;
        const p0 = Qt.vector3d(start.x, start.y, curveHeight);
        const p1 = Qt.vector3d((start.x + end.x) / 2, (start.y + end.y) / 2,
                               (start.z + end.z) / 2 + lift);
        const p2 = Qt.vector3d(end.x, end.y, end.z + lift);
        const controls = [p0, p1, p2];
        for (let i = 0; i < 3; ++i)
            controlSpheres.objectAt(i).transform.translation = controls[i];
        let previous = p0;
        for (let k = 0; k < segmentCount; ++k) {
            const t = (k + 1) / segmentCount;
            const u = 1 - t;
            const next = p0.times(u * u).plus(p1.times(2 * t * u)).plus(p2.times(t * t));
            const chord = next.minus(previous);
            const length = chord.length();
            const segment = segments.objectAt(k);
            segment.transform.translation = previous.plus(next).times(0.5);
            segment.transform.rotation = rotationFromY(segment.transform, chord, length);
            segment.mesh.length = length;
            previous = next;
        }
    }

    // The rotation that turns the cylinder's own axis (y) onto the chord.
    function rotationFromY(transform, chord, length) {
        if (length <= 0)
            return Qt.quaternion(1, 0, 0, 0);
        const cosine = chord.y / length;
        if (cosine > 0.999999)
            return Qt.quaternion(1, 0, 0, 0);
        if (cosine < -0.999999)
            return transform.fromAxisAndAngle(Qt.vector3d(1, 0, 0), 180);
        const axis = Qt.vector3d(chord.z, 0, -chord.x).normalized();
        return transform.fromAxisAndAngle(axis, Math.acos(cosine) * 180 / Math.PI);
    }

    onEndChanged: layout()
    onDrawnChanged: layout()
    Component.onCompleted: layout()

    components: [
        ObjectPicker {
            enabled: false
            hoverEnabled: true
        }
    ]

    DiffuseSpecularMaterial {
        id: tubeMaterial

        ambient: curve.tubeColor
        specular: "white"
        shininess: 15
    }

    DiffuseSpecularMaterial {
        id: controlSphereMaterial

        ambient: "#218e59"
        specular: "white"
        shininess: 15
    }

    NodeInstantiator {
        id: controlSpheres

        model: 3
        delegate: Entity {
            readonly property Transform transform: sphereTransform

            components: [sphereMesh, sphereTransform, controlSphereMaterial]

            SphereMesh {
                id: sphereMesh

                radius: 0.16
            }

            Transform {
                id: sphereTransform

                translation: Qt.vector3d(curve.start.x, curve.start.y, curve.curveHeight)
            }
        }
    }

    NodeInstantiator {
        id: segments

        model: curve.segmentCount
        delegate: Entity {
            readonly property CylinderMesh mesh: segmentMesh
            readonly property Transform transform: segmentTransform

            components: [segmentMesh, segmentTransform, tubeMaterial]

            CylinderMesh {
                id: segmentMesh

                radius: 0.05
                rings: 100
                slices: 100
                length: 0.75
            }

            Transform {
                id: segmentTransform

                translation: Qt.vector3d(curve.start.x, curve.start.y, curve.curveHeight)
            }
        }
        onObjectAdded: curve.layout()
    }
}
