import QtQuick 2.15
import QtTest 1.15
import "../../qml"
import "helpers.js" as Helpers

TestCase {
    id: testCase

    // Buttons 100 wide on a 304 wide panel: every coordinate below is a whole pixel.
    readonly property real side: 304
    readonly property real centre: side / 2
    readonly property real lineStart: side / 8
    readonly property real lineEnd: 7 * side / 8
    readonly property real lineLength: lineEnd - lineStart

    name: "TransformPanel"
    width: 400
    height: 600
    visible: true
    when: windowShown

    Component {
        id: panelComponent

        TransformPanel {
            width: testCase.side
            positionLimits: Qt.vector3d(35, 25, 20)
        }
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }

    // A panel as the selection leaves it: the object at (1, 2, 3), moving along X.
    function createPanel(initialPosition) {
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        panel.initialPosition = initialPosition !== undefined ? initialPosition
                                                              : Qt.vector3d(1, 2, 3)
        panel.reset()
        const moveControl = Helpers.findItem(panel, (item) => item.lineLength !== undefined)
        const rotationControl = Helpers.findItem(panel, (item) => item.transformAngle !== undefined
                                                                  && item.lineLength === undefined)
        const dialArea = Helpers.findItem(rotationControl,
                                          (item) => item.previousAngle !== undefined)
        const sliderArea = Helpers.findItem(moveControl,
                                            (item) => item.preventStealing !== undefined)
        const moveLine = findIn(moveControl.data, (o) => o.currentX !== undefined)
        let rotationArc = null
        for (let i = 0; i < rotationControl.data.length; ++i) {
            const path = rotationControl.data[i]
            if (path.pathElements !== undefined) {
                rotationArc = rotationArc || findIn(path.pathElements,
                                                    (o) => o.size !== undefined)
            }
        }
        verify(moveControl && rotationControl && dialArea && sliderArea && moveLine && rotationArc)
        return {
            panel: panel,
            buttons: Helpers.findItems(panel, (item) => item.transformMode !== undefined),
            moveControl: moveControl,
            rotationControl: rotationControl,
            dialArea: dialArea,
            sliderArea: sliderArea,
            moveLine: moveLine,
            rotationArc: rotationArc,
            valueField: Helpers.findItem(panel, (item) => item.objectName === "transformValueField"),
            positionSpy: createTemporaryObject(spyComponent, testCase,
                                               { target: panel, signalName: "positionChanged" }),
            angleSpy: createTemporaryObject(spyComponent, testCase,
                                            { target: panel, signalName: "angleChanged" })
        }
    }

    function valueRowHeight(f) {
        verify(f.valueField.parent.height > 0)
        return f.valueField.parent.height
    }

    function findIn(list, predicate) {
        for (let i = 0; i < list.length; ++i) {
            if (predicate(list[i]))
                return list[i]
        }
        return null
    }

    function button(f, mode) {
        return f.buttons.find((b) => b.transformMode === mode)
    }

    function checkedModes(f) {
        return f.buttons.filter((b) => b.checked).map((b) => b.transformMode)
    }

    function compareVector(actual, expected) {
        fuzzyCompare(actual.x, expected.x, 1e-6)
        fuzzyCompare(actual.y, expected.y, 1e-6)
        fuzzyCompare(actual.z, expected.z, 1e-6)
    }

    // A left-button drag on the slider: press at the bar's middle height, then one move per x.
    function dragSlider(f, xs) {
        mousePress(f.sliderArea, centre, centre, Qt.LeftButton)
        for (let i = 0; i < xs.length; ++i)
            mouseMove(f.sliderArea, xs[i], centre, -1, Qt.LeftButton)
        mouseRelease(f.sliderArea, xs[xs.length - 1], centre, Qt.LeftButton)
    }

    // Pointer positions on the dial relative to its centre; y grows downward.
    function pressDial(f, point) {
        mousePress(f.dialArea, centre + point[0], centre + point[1], Qt.LeftButton)
    }

    function moveDial(f, point) {
        mouseMove(f.dialArea, centre + point[0], centre + point[1], -1, Qt.LeftButton)
    }

    function releaseDial(f, point) {
        mouseRelease(f.dialArea, centre + point[0], centre + point[1], Qt.LeftButton)
    }

    function test_startsMovingAlongX() {
        const panel = createTemporaryObject(panelComponent, testCase)
        compareVector(panel.angle, Qt.vector3d(0, 0, 0))
        compareVector(panel.position, Qt.vector3d(0, 0, 0))
        compareVector(panel.initialPosition, Qt.vector3d(0, 0, 0))
        compare(panel.activeMode, TransformPanel.Mode.XMove)
        compare(panel.rotationEnabled, true)

        const f = createPanel()
        compare(f.buttons.map((b) => b.text),
                ["x_move", "y_move", "z_move", "x_rotate", "y_rotate", "z_rotate"])
        compare(f.buttons.map((b) => b.transformMode),
                [TransformPanel.Mode.XMove, TransformPanel.Mode.YMove, TransformPanel.Mode.ZMove,
                 TransformPanel.Mode.XRotate, TransformPanel.Mode.YRotate,
                 TransformPanel.Mode.ZRotate])
        compare(checkedModes(f), [TransformPanel.Mode.XMove])
        for (let i = 0; i < f.buttons.length; ++i) {
            compare(f.buttons[i].width, 100)
            compare(f.buttons[i].height, 100)
            const topLeft = f.buttons[i].mapToItem(f.panel, 0, 0)
            compare(topLeft.x, (i % 3) * 102)
            compare(topLeft.y, Math.floor(i / 3) * 102)
        }
        verify(f.moveControl.visible)
        verify(!f.rotationControl.visible)
        compare(f.moveControl.width, side)
        compare(f.moveControl.height, side)
        // Two rows of buttons with one gap, the square control area, then the value's row.
        compare(f.panel.height, 202 + side + valueRowHeight(f))
        compare(f.moveControl.parent.mapToItem(f.panel, 0, 0).y, 202)
    }

    function test_initialPositionIsRequestedOnEveryAssignment() {
        const f = createPanel()
        const spy = f.positionSpy
        f.panel.initialPosition = Qt.vector3d(4, 5, 6)
        compare(spy.count, 1)
        compareVector(f.panel.position, Qt.vector3d(4, 5, 6))
        f.panel.initialPosition = Qt.vector3d(4, 5, 6)
        compare(spy.count, 2)
    }

    function test_sliderDragRequestsAnAbsoluteCoordinate_data() {
        const M = TransformPanel.Mode
        const rows = []
        const cases = [
            { tag: "right end", x: lineEnd, coef: 0.5 },
            { tag: "left end", x: lineStart, coef: -0.5 },
            { tag: "beyond the right end", x: side - 1, coef: 0.5 },
            { tag: "beyond the left end", x: 0, coef: -0.5 },
            { tag: "middle", x: centre, coef: 0 },
            { tag: "right quarter", x: centre + lineLength / 4, coef: 0.25 },
            { tag: "left quarter", x: centre - lineLength / 4, coef: -0.25 }
        ]
        const modes = [
            { name: "x", mode: M.XMove, axis: 0, limit: 35 },
            { name: "y", mode: M.YMove, axis: 1, limit: 25 },
            { name: "z", mode: M.ZMove, axis: 2, limit: 20 }
        ]
        for (const m of modes) {
            for (const c of cases) {
                rows.push({ tag: m.name + ", " + c.tag, mode: m.mode, axis: m.axis, x: c.x,
                            value: c.coef * m.limit })
            }
        }
        return rows
    }

    function test_sliderDragRequestsAnAbsoluteCoordinate(data) {
        const f = createPanel()
        mouseClick(button(f, data.mode))
        compare(f.panel.activeMode, data.mode)
        const before = f.positionSpy.count
        // One move on the way, so the last move is a real change for the middle rows too.
        dragSlider(f, [centre + 7, data.x])
        compare(f.positionSpy.count, before + 2)
        const expected = [1, 2, 3]
        expected[data.axis] = data.value
        compareVector(f.panel.position, Qt.vector3d(expected[0], expected[1], expected[2]))
        // The tilted bar maps the pointer through a perspective: not quite exact.
        fuzzyCompare(f.moveLine.currentX, Math.min(Math.max(data.x, lineStart), lineEnd), 1e-4)
    }

    function test_eachAxisKeepsTheOtherCoordinatesJustRequested() {
        const f = createPanel()
        dragSlider(f, [lineEnd])
        compareVector(f.panel.position, Qt.vector3d(17.5, 2, 3))
        mouseClick(button(f, TransformPanel.Mode.YMove))
        dragSlider(f, [lineStart])
        compareVector(f.panel.position, Qt.vector3d(17.5, -12.5, 3))
        mouseClick(button(f, TransformPanel.Mode.ZMove))
        dragSlider(f, [lineEnd])
        compareVector(f.panel.position, Qt.vector3d(17.5, -12.5, 10))
        mouseClick(button(f, TransformPanel.Mode.XMove))
        dragSlider(f, [centre])
        compareVector(f.panel.position, Qt.vector3d(0, -12.5, 10))
        compareVector(f.panel.initialPosition, Qt.vector3d(1, 2, 3))
    }

    function test_enteringAMoveModePlacesTheBar_data() {
        const M = TransformPanel.Mode
        return [
            { tag: "x inside", mode: M.XMove, initial: Qt.vector3d(8.75, 0, 0),
              bar: centre + lineLength / 4 },
            { tag: "x beyond the right end", mode: M.XMove, initial: Qt.vector3d(30, 0, 0),
              bar: lineEnd },
            { tag: "x beyond the left end", mode: M.XMove, initial: Qt.vector3d(-30, 0, 0),
              bar: lineStart },
            { tag: "y inside", mode: M.YMove, initial: Qt.vector3d(0, -6.25, 0),
              bar: centre - lineLength / 4 },
            { tag: "y beyond the left end", mode: M.YMove, initial: Qt.vector3d(0, -12.6, 0),
              bar: lineStart },
            { tag: "z at the upper end", mode: M.ZMove, initial: Qt.vector3d(0, 0, 10),
              bar: lineEnd },
            { tag: "z beyond the upper end", mode: M.ZMove, initial: Qt.vector3d(0, 0, 25),
              bar: lineEnd },
            { tag: "z at zero", mode: M.ZMove, initial: Qt.vector3d(5, 5, 0), bar: centre }
        ]
    }

    function test_enteringAMoveModePlacesTheBar(data) {
        const f = createPanel(data.initial)
        const before = f.positionSpy.count
        mouseClick(button(f, data.mode))
        fuzzyCompare(f.moveLine.currentX, data.bar, 1e-6)
        // Placing the bar moves nothing.
        compare(f.positionSpy.count, before)
        compareVector(f.panel.position, data.initial)
    }

    function test_returningToAMoveModeShowsTheSelectionTimeCoordinate() {
        const f = createPanel(Qt.vector3d(8.75, 0, 0))
        const selectionBar = centre + lineLength / 4
        fuzzyCompare(f.moveLine.currentX, selectionBar, 1e-6)
        dragSlider(f, [lineStart])
        const afterDrag = f.positionSpy.count
        compareVector(f.panel.position, Qt.vector3d(-17.5, 0, 0))

        // Clicking the current mode's button again re-enters it.
        mouseClick(button(f, TransformPanel.Mode.XMove))
        verify(button(f, TransformPanel.Mode.XMove).checked)
        fuzzyCompare(f.moveLine.currentX, selectionBar, 1e-6)

        dragSlider(f, [lineEnd])
        mouseClick(button(f, TransformPanel.Mode.ZRotate))
        mouseClick(button(f, TransformPanel.Mode.XMove))
        fuzzyCompare(f.moveLine.currentX, selectionBar, 1e-6)
        compare(f.positionSpy.count, afterDrag + 1)
        compareVector(f.panel.position, Qt.vector3d(17.5, 0, 0))
    }

    function test_modeButtons_data() {
        const M = TransformPanel.Mode
        return [
            { tag: "x_move", mode: M.XMove, dial: false, angle: 45, axis: Qt.vector3d(1, 0, 0) },
            { tag: "y_move", mode: M.YMove, dial: false, angle: 0, axis: Qt.vector3d(0, 0, 0) },
            { tag: "z_move", mode: M.ZMove, dial: false, angle: -90, axis: Qt.vector3d(0, 0, 1) },
            { tag: "x_rotate", mode: M.XRotate, dial: true, angle: 60,
              axis: Qt.vector3d(0, 1, 0) },
            { tag: "y_rotate", mode: M.YRotate, dial: true, angle: 0, axis: Qt.vector3d(0, 0, 0) },
            { tag: "z_rotate", mode: M.ZRotate, dial: true, angle: 60, axis: Qt.vector3d(1, 0, 0) }
        ]
    }

    function test_modeButtons(data) {
        const f = createPanel()
        // Start from the other kind of control, so that both switch.
        mouseClick(button(f, data.dial ? TransformPanel.Mode.YMove : TransformPanel.Mode.YRotate))
        mouseClick(button(f, data.mode))
        compare(f.panel.activeMode, data.mode)
        compare(checkedModes(f), [data.mode])
        compare(f.rotationControl.visible, data.dial)
        compare(f.moveControl.visible, !data.dial)
        const control = data.dial ? f.rotationControl : f.moveControl
        compare(control.transformAngle, data.angle)
        compareVector(control.transformAxis, data.axis)
    }

    // Points on the dial as [x, y] from its centre; y grows downward, angles count
    // counter-clockwise from 3 o'clock.
    function test_aPressOnlyTakesHoldOfTheDial_data() {
        const M = TransformPanel.Mode
        return [
            { tag: "press at 9 o'clock, no move", mode: M.YRotate, press: [-100, 0], moves: [],
              turns: [] },
            { tag: "press at 9 o'clock, to 6", mode: M.YRotate, press: [-100, 0],
              moves: [[0, 100]], turns: [90] },
            { tag: "press below, to 3", mode: M.YRotate, press: [0, 100], moves: [[100, 0]],
              turns: [90] },
            { tag: "press at 3, to 12", mode: M.XRotate, press: [100, 0], moves: [[0, -100]],
              turns: [90] },
            { tag: "press at 3, to 6", mode: M.ZRotate, press: [100, 0], moves: [[0, 100]],
              turns: [-90] },
            { tag: "press upper right, a move on the spot", mode: M.ZRotate, press: [70, -70],
              moves: [[70, -70]], turns: [0] },
            { tag: "across 9 o'clock takes the short way", mode: M.ZRotate, press: [-70, -70],
              moves: [[-100, 0], [-70, 70]], turns: [45, 45] }
        ]
    }

    function test_aPressOnlyTakesHoldOfTheDial(data) {
        const f = createPanel()
        mouseClick(button(f, data.mode))
        compare(f.angleSpy.count, 1)
        const turns = []
        const axis = data.mode - TransformPanel.Mode.XRotate
        f.panel.angleChanged.connect(() => {
            const a = [f.panel.angle.x, f.panel.angle.y, f.panel.angle.z]
            // Only the mode's own axis turns.
            compare(a.filter((v, i) => i !== axis && v !== 0).length, 0)
            turns.push(a[axis])
        })

        pressDial(f, data.press)
        compare(turns.length, 0)
        for (const point of data.moves)
            moveDial(f, point)
        const last = data.moves.length > 0 ? data.moves[data.moves.length - 1] : data.press
        releaseDial(f, last)
        compare(turns.length, data.turns.length)
        let total = 0
        for (let i = 0; i < turns.length; ++i) {
            fuzzyCompare(turns[i], data.turns[i], 1e-4)
            total += turns[i]
        }
        // The dark arc runs clockwise by the angle turned.
        fuzzyCompare(f.rotationArc.sweepAngle, ((-total % 360) + 360) % 360, 1e-4)
    }

    function test_dialTurnsAddUpAcrossPresses() {
        const f = createPanel()
        mouseClick(button(f, TransformPanel.Mode.ZRotate))
        const angles = []
        f.panel.angleChanged.connect(() => angles.push(f.panel.angle.z))

        pressDial(f, [100, 0])
        moveDial(f, [0, 100])
        // The same increment again still notifies.
        moveDial(f, [-100, 0])
        moveDial(f, [0, -100])
        releaseDial(f, [0, -100])
        compare(angles.length, 3)
        fuzzyCompare(angles[0], -90, 1e-4)
        fuzzyCompare(angles[1], -90, 1e-4)
        fuzzyCompare(angles[2], -90, 1e-4)
        fuzzyCompare(f.rotationArc.sweepAngle, 270, 1e-4)

        // Pressing elsewhere turns nothing; the next move turns by its own step.
        pressDial(f, [0, 100])
        compare(angles.length, 3)
        moveDial(f, [100, 0])
        releaseDial(f, [100, 0])
        compare(angles.length, 4)
        fuzzyCompare(angles[3], 90, 1e-4)
        compareVector(f.panel.angle, Qt.vector3d(0, 0, 90))
        fuzzyCompare(f.rotationArc.sweepAngle, 180, 1e-4)
    }

    function test_enteringARotateModeClearsTheDial() {
        const f = createPanel()
        mouseClick(button(f, TransformPanel.Mode.XRotate))
        pressDial(f, [100, 0])
        moveDial(f, [0, 100])
        releaseDial(f, [0, 100])
        compare(f.dialArea.previousAngle, -90)
        fuzzyCompare(f.rotationArc.sweepAngle, 90, 1e-4)
        const before = f.angleSpy.count

        mouseClick(button(f, TransformPanel.Mode.YRotate))
        compare(f.angleSpy.count, before + 1)
        compareVector(f.panel.angle, Qt.vector3d(0, 0, 0))
        compare(f.rotationArc.sweepAngle, 0)
        compare(f.dialArea.previousAngle, 0)
        pressDial(f, [100, 0])
        moveDial(f, [0, -100])
        compareVector(f.panel.angle, Qt.vector3d(0, 90, 0))
        releaseDial(f, [0, -100])
    }

    function test_onlyALeftDragActs_data() {
        return [
            { tag: "slider, left click", dial: false, button: Qt.LeftButton, moves: false },
            { tag: "slider, right drag", dial: false, button: Qt.RightButton, moves: true },
            { tag: "slider, middle drag", dial: false, button: Qt.MiddleButton, moves: true },
            { tag: "dial, left click", dial: true, button: Qt.LeftButton, moves: false },
            { tag: "dial, right drag", dial: true, button: Qt.RightButton, moves: true },
            { tag: "dial, middle drag", dial: true, button: Qt.MiddleButton, moves: true }
        ]
    }

    function test_onlyALeftDragActs(data) {
        const f = createPanel()
        if (data.dial)
            mouseClick(button(f, TransformPanel.Mode.YRotate))
        const area = data.dial ? f.dialArea : f.sliderArea
        const barBefore = f.moveLine.currentX
        const positions = f.positionSpy.count
        const angles = f.angleSpy.count
        mousePress(area, lineEnd, centre + 50, data.button)
        if (data.moves) {
            mouseMove(area, lineEnd - 20, centre + 40, -1, data.button)
            mouseMove(area, lineStart, centre + 60, -1, data.button)
        }
        mouseRelease(area, lineStart, centre + 60, data.button)
        compare(f.positionSpy.count, positions)
        compare(f.angleSpy.count, angles)
        compare(f.moveLine.currentX, barBefore)
        compare(f.rotationArc.sweepAngle, data.dial ? 0 : 360)
    }

    function test_withoutRotationTheRotateButtonsAreHidden() {
        const f = createPanel()
        mouseClick(button(f, TransformPanel.Mode.ZRotate))
        f.panel.rotationEnabled = false
        compare(f.buttons.filter((b) => b.visible).map((b) => b.text),
                ["x_move", "y_move", "z_move"])
        // The grid lays out again on its next polish.
        tryCompare(f.panel, "height", 100 + side + valueRowHeight(f))

        f.panel.reset()
        compare(f.panel.activeMode, TransformPanel.Mode.XMove)
        compare(checkedModes(f), [TransformPanel.Mode.XMove])
        verify(f.moveControl.visible)
        verify(!f.rotationControl.visible)
        fuzzyCompare(f.moveLine.currentX, centre + lineLength / 35, 1e-6)

        f.panel.rotationEnabled = true
        compare(f.buttons.filter((b) => b.visible).length, 6)
        tryCompare(f.panel, "height", 202 + side + valueRowHeight(f))
    }

    function test_resetReturnsToXMove_data() {
        const M = TransformPanel.Mode
        return [
            { tag: "from x_move", mode: M.XMove },
            { tag: "from z_move", mode: M.ZMove },
            { tag: "from y_rotate", mode: M.YRotate }
        ]
    }

    function test_resetReturnsToXMove(data) {
        const f = createPanel(Qt.vector3d(-8.75, 0, 0))
        mouseClick(button(f, data.mode))
        dragSlider(f, [lineEnd])
        f.panel.reset()
        compare(f.panel.activeMode, TransformPanel.Mode.XMove)
        compare(checkedModes(f), [TransformPanel.Mode.XMove])
        verify(f.moveControl.visible)
        verify(!f.rotationControl.visible)
        compare(f.moveControl.transformAngle, 45)
        fuzzyCompare(f.moveLine.currentX, centre - lineLength / 4, 1e-6)
    }

    function typeValue(f, text) {
        f.valueField.forceActiveFocus()
        f.valueField.selectAll()
        for (const c of text)
            keyClick(c)
        keyClick(Qt.Key_Return)
    }

    function test_theValueFieldShowsWhatTheControlsDo() {
        const f = createPanel()
        compare(f.valueField.value, 1)
        dragSlider(f, [lineEnd])
        compare(f.valueField.value, 17.5)
        mouseClick(button(f, TransformPanel.Mode.YMove))
        compare(f.valueField.value, 2)
        mouseClick(button(f, TransformPanel.Mode.ZRotate))
        compare(f.valueField.value, 0)
        pressDial(f, [100, 0])
        moveDial(f, [0, -100])
        releaseDial(f, [0, -100])
        fuzzyCompare(f.valueField.value, 90, 1e-4)
        compare(f.valueField.decimals, 1)
    }

    function test_aTypedValueMovesOrTurns_data() {
        const M = TransformPanel.Mode
        return [
            { tag: "x inside", mode: M.XMove, typed: "8.75", position: Qt.vector3d(8.75, 2, 3),
              bar: centre + lineLength / 4 },
            { tag: "y beyond the bar", mode: M.YMove, typed: "-40",
              position: Qt.vector3d(1, -40, 3), bar: lineStart },
            { tag: "z", mode: M.ZMove, typed: "5", position: Qt.vector3d(1, 2, 5),
              bar: centre + lineLength / 4 },
            { tag: "about x", mode: M.XRotate, typed: "30", angle: Qt.vector3d(30, 0, 0),
              sweep: 330 },
            { tag: "about z, negative", mode: M.ZRotate, typed: "-45",
              angle: Qt.vector3d(0, 0, -45), sweep: 45 }
        ]
    }

    function test_aTypedValueMovesOrTurns(data) {
        const f = createPanel()
        mouseClick(button(f, data.mode))
        const positions = f.positionSpy.count
        const angles = f.angleSpy.count
        typeValue(f, data.typed)
        if (data.position !== undefined) {
            compare(f.positionSpy.count, positions + 1)
            compare(f.angleSpy.count, angles)
            compareVector(f.panel.position, data.position)
            fuzzyCompare(f.moveLine.currentX, data.bar, 1e-6)
        } else {
            compare(f.angleSpy.count, angles + 1)
            compare(f.positionSpy.count, positions)
            compareVector(f.panel.angle, data.angle)
            fuzzyCompare(f.rotationArc.sweepAngle, data.sweep, 1e-6)
            // Typing the angle again turns by the difference only: none.
            typeValue(f, "1")
            typeValue(f, data.typed)
            compare(f.angleSpy.count, angles + 3)
            fuzzyCompare(f.dialArea.turned, Number(data.typed), 1e-9)
        }
        compare(f.valueField.value, Number(data.typed))
    }

    function test_textThatIsNoNumberMovesNothing_data() {
        return [
            { tag: "move", mode: TransformPanel.Mode.XMove },
            { tag: "turn", mode: TransformPanel.Mode.YRotate }
        ]
    }

    function test_textThatIsNoNumberMovesNothing(data) {
        const f = createPanel()
        mouseClick(button(f, data.mode))
        const positions = f.positionSpy.count
        const angles = f.angleSpy.count
        typeValue(f, "far")
        f.valueField.focus = false
        verify(f.valueField.refused)
        compare(f.positionSpy.count, positions)
        compare(f.angleSpy.count, angles)
    }

    function test_buttonsExplainThemselves() {
        const f = createPanel()
        compare(f.buttons.map((b) => b.toolTipText),
                ["Move along X", "Move along Y", "Move along Z (up and down)", "Turn about X",
                 "Turn about Y", "Turn about Z"])
        for (const b of f.buttons)
            verify(String(b.iconSource).endsWith("icons/" + b.text + ".svg"))
    }

    function test_theTurnFieldsShowTheObjectsOwnAngles() {
        const f = createPanel()
        // A kind that starts tilted, as a text does.
        f.panel.initialAngle = Qt.vector3d(45, -10, 90)
        mouseClick(button(f, TransformPanel.Mode.XRotate))
        compare(f.valueField.value, 45)
        mouseClick(button(f, TransformPanel.Mode.YRotate))
        compare(f.valueField.value, -10)
        // A typed angle is where the object is to stand: the turn is the difference.
        typeValue(f, "20")
        compareVector(f.panel.angle, Qt.vector3d(0, 30, 0))
        compare(f.valueField.value, 20)
        // The dial adds to the angle, and another axis keeps its own.
        mouseClick(button(f, TransformPanel.Mode.ZRotate))
        compare(f.valueField.value, 90)
        pressDial(f, [100, 0])
        moveDial(f, [0, -100])
        releaseDial(f, [0, -100])
        fuzzyCompare(f.valueField.value, 180, 1e-4)
        mouseClick(button(f, TransformPanel.Mode.YRotate))
        compare(f.valueField.value, 20)
        // A new selection shows its own angles.
        f.panel.initialAngle = Qt.vector3d(0, 5, 0)
        f.panel.reset()
        mouseClick(button(f, TransformPanel.Mode.YRotate))
        compare(f.valueField.value, 5)
    }

    function test_switchingTheAxisShowsItsValueAndEditsNothing() {
        const f = createPanel()
        typeValue(f, "3")
        compareVector(f.panel.position, Qt.vector3d(3, 2, 3))
        const moves = f.positionSpy.count
        // The field still has the focus, untyped, when another axis is chosen.
        f.valueField.forceActiveFocus()
        mouseClick(button(f, TransformPanel.Mode.YMove))
        compare(f.valueField.text, "2.00")
        mouseClick(button(f, TransformPanel.Mode.ZMove))
        compare(f.valueField.text, "3.00")
        f.valueField.focus = false
        compare(f.positionSpy.count, moves)
        compareVector(f.panel.position, Qt.vector3d(3, 2, 3))
    }
}
