import Qt3D.Core 2.15
import Qt3D.Render 2.15
import Qt3D.Extras 2.15
import ferrowind.view 1.0

// Draws the handles that `handles` lays out on the selected object: a box on each side, corner
// and top for sizing, a ring for each axis for turning, an arrow above for lifting. They keep
// their size on screen, and the view draws them after everything else, over the objects.
Entity {
    id: root

    property HandleDrag handles
    readonly property alias layer: handlesLayer

    components: [handlesLayer]

    Layer {
        id: handlesLayer

        recursive: true
    }

    // Shared by every handle; they belong to this entity, not to the first handle that uses them.
    CuboidMesh {
        id: boxMesh
    }
    TorusMesh {
        id: ringMesh

        radius: 0.5
        minorRadius: 0.16
        rings: 32
        slices: 8
    }
    ConeMesh {
        id: arrowMesh

        bottomRadius: 0.45
        topRadius: 0
        length: 1.1
        slices: 16
    }

    NodeInstantiator {
        model: root.handles ? root.handles.count : 0

        delegate: Entity {
            id: handle

            readonly property int kind: root.handles.kindAt(index)
            readonly property int axis: root.handles.axisAt(index)
            readonly property bool lit: root.handles.hovered === index
            // The turn handles take their axis's colour, as the scene's axes do elsewhere.
            readonly property color baseColor: kind === HandleDrag.Turn
                                               ? ["#e04040", "#40b040", "#4070e0"][Math.max(0, axis)]
                                               : kind === HandleDrag.Lift ? "#20b0c0" : "#f0f0f0"

            components: [
                kind === HandleDrag.Turn ? ringMesh : kind === HandleDrag.Lift ? arrowMesh : boxMesh,
                material,
                transform
            ]

            PhongMaterial {
                id: material

                readonly property color shown: handle.lit ? Qt.lighter(handle.baseColor, 1.25)
                                                          : handle.baseColor

                ambient: Qt.darker(shown, 1.6)
                diffuse: shown
                specular: "black"
            }
            Transform {
                id: transform

                translation: root.handles.revision, root.handles.pointAt(index)
                scale: root.handles.revision, root.handles.scaleAt(index)
                rotation: root.handles.revision, root.handles.turnOfMeshAt(index)
            }
        }
    }
}
