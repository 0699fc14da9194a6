import Qt3D.Core 2.15
import Qt3D.Render 2.15
import Qt3D.Extras 2.15
import ferrowind.paintEntity 1.0
import ferrowind.selection 1.0

// The plate the scene stands on, and the paint gesture that starts on it: a press paints a new
// object, a drag sizes it, a release finishes it.
Entity {
    id: plate

    // The scene the gesture paints into.
    property PaintEntity scene
    // The marker that follows the pointer over the plate.
    property HoverMarker marker
    readonly property alias xExtent: plateMesh.xExtent
    readonly property alias yExtent: plateMesh.yExtent
    readonly property alias zExtent: plateMesh.zExtent
    readonly property alias picker: baseCuboidPicker
    // A left press paints a new object: off under the select and delete tools.
    property alias paintEnabled: baseCuboidPicker.paintEnabled
    // The select tool's rectangle: a drag it drew ends in no click on the empty plate.
    property SelectionRectangle rectangleSelection

    components: [plateMesh, plateMaterial, plateTransform, baseCuboidPicker]

    CuboidMesh {
        id: plateMesh

        xExtent: 35
        yExtent: 25
        zExtent: basePlaneZExtent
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
        id: baseCuboidPicker

        // A paint drag is in progress: moves extend the newest object.
        property bool isAddingPaintObject: false
        // A left press on the plate creates an object.
        property bool paintEnabled: true

        // Where the last press on the plate was.
        property vector3d pressPoint

        // The paint gesture runs on the plate pointer's answers, at the mouse events themselves;
        // the pick of those events comes a frame later.
        function beginPaint(coordinate, buttons) {
            pressPoint = coordinate;
            if (isAddingPaintObject && (buttons & Qt.RightButton))
                abandonPaint();
            else if (paintEnabled && buttons === Qt.LeftButton) {
                isAddingPaintObject = true;
                plate.scene.onBasePlaneMousePressed(coordinate);
            }
        }
        function extendPaint(coordinate, buttons) {
            if (!paintEnabled || !isAddingPaintObject)
                return;
            // The right button joined the drag, or the left one is up without a release having
            // reached the view.
            if (buttons & Qt.RightButton) {
                abandonPaint();
                return;
            }
            if ((buttons & Qt.LeftButton) === 0) {
                endPaint();
                return;
            }
            plate.marker.moveTo(coordinate);
            plate.scene.onBasePlaneMouseMoved(coordinate);
        }
        // The right button joined the paint drag: the gesture is a pan, which paints nothing.
        function abandonPaint() {
            isAddingPaintObject = false;
            plate.scene.cancelPaint();
        }
        function endPaint() {
            if (isAddingPaintObject) {
                isAddingPaintObject = false;
                plate.scene.finishPaint();
            }
        }

        objectName: "baseCuboidPicker"
        hoverEnabled: true
        dragEnabled: true
        enabled: true

        onMoved: (pick) => {
            // While this picker holds the grab, moves off the scene arrive with no entity and a
            // meaningless point. During a paint drag the marker follows the plate pointer
            // instead, which is a frame ahead of this.
            if (pick.entity === null || isAddingPaintObject)
                return;
            plate.marker.moveTo(pick.worldIntersection);
        }
        onClicked: (pick) => {
            // A click, not the end of a drag, on the empty plate deselects.
            if (plate.scene.activeTool === PaintEntity.ToolType.Select
                    && pick.button === Qt.LeftButton
                    && pick.entity === plate
                    && pick.worldIntersection.minus(pressPoint).length() < 0.3
                    && !(plate.rectangleSelection && plate.rectangleSelection.endedADrag()))
                plate.scene.clearSelection();
        }
    }
}
