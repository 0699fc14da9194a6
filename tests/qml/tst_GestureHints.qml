import QtQuick 2.15
import QtTest 1.15
import ferrowind.paintEntity 1.0
import "../../qml"
import "helpers.js" as Helpers

TestCase {
    id: testCase

    name: "GestureHints"
    width: 600
    height: 200
    visible: true
    when: windowShown

    Component {
        id: hintsComponent

        GestureHints {
            width: 600
        }
    }

    function test_theHintFollowsToolAndPointer_data() {
        const T = PaintEntity.ToolType
        return [
            { tag: "sphere on the plate", tool: T.Sphere, onPlate: true, painting: false,
              first: "Drag on the plate to size the sphere" },
            { tag: "sphere off the plate", tool: T.Sphere, onPlate: false, painting: false,
              first: "Point at the plate to paint a sphere" },
            { tag: "cuboid while painting", tool: T.Cuboid, onPlate: true, painting: true,
              first: "Release to place the cuboid" },
            { tag: "text on the plate", tool: T.ExtrudedText, onPlate: true, painting: false,
              first: "Drag on the plate to size the text" },
            { tag: "curve on the plate", tool: T.Curve, onPlate: true, painting: false,
              first: "Drag on the plate to draw a curve" },
            { tag: "curve while painting", tool: T.Curve, onPlate: true, painting: true,
              first: "Drag to the curve's end, then release" },
            { tag: "select", tool: T.Select, onPlate: true, painting: false,
              first: "Click an object to select it" },
            { tag: "delete", tool: T.Delete, onPlate: false, painting: false,
              first: "Click an object to delete it" }
        ]
    }

    function test_theHintFollowsToolAndPointer(data) {
        const hints = createTemporaryObject(hintsComponent, testCase,
                                            { tool: data.tool, pointerOnPlate: data.onPlate,
                                              painting: data.painting })
        compare(hints.hint, data.first
                + " · Right-drag orbits · Both buttons pan · Wheel zooms")
        const label = Helpers.findItem(hints, (item) => item.objectName === "gestureHint")
        compare(label.text, hints.hint)
    }

    function test_aNarrowLineWrapsInsteadOfCutting() {
        const hints = createTemporaryObject(hintsComponent, testCase, { width: 200 })
        const label = Helpers.findItem(hints, (item) => item.objectName === "gestureHint")
        verify(label.lineCount > 1)
        verify(!label.truncated)
        verify(hints.height >= label.contentHeight)
    }
}
