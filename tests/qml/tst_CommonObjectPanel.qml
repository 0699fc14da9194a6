import QtQuick 2.15
import QtTest 1.15
import "../../qml/objects"
import "helpers.js" as Helpers

TestCase {
    id: testCase

    readonly property var cuboidModel: [
        { text: "X extent", sliderMin: 0.1, sliderMax: 35, sliderCurrent: 4 },
        { text: "Y extent", sliderMin: 0.1, sliderMax: 25, sliderCurrent: 5 },
        { text: "Z extent", sliderMin: 0.1, sliderMax: 10, sliderCurrent: 6 }
    ]

    name: "CommonObjectPanel"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: panelComponent

        CommonObjectPanel {
            width: 300
            visible: false
        }
    }

    Component {
        id: spyComponent

        SignalSpy {}
    }

    // A hidden panel, as the selection handler finds it.
    function createPanel() {
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        const spy = createTemporaryObject(spyComponent, testCase,
                                          { target: panel, signalName: "parametersChanged" })
        return { panel: panel, spy: spy, array: panel.parameters }
    }

    function sliders(panel) {
        return Helpers.findItems(panel, (item) => item.sliderIndex !== undefined)
                .sort((a, b) => a.sliderIndex - b.sliderIndex)
    }

    // What the selection handler does: rebuild the sliders while hidden, then show them.
    function select(f, model) {
        f.panel.visible = false
        f.panel.controlsModel = model
        f.panel.visible = true
        // The columns place the new sliders on their next polish; pointer events need them there.
        waitForRendering(f.panel)
    }

    function test_showingWritesTheObjectsValuesSilently_data() {
        return [
            { tag: "cuboid", model: cuboidModel, expected: [4, 5, 6],
              ranges: [[0.1, 35], [0.1, 25], [0.1, 10]] },
            { tag: "cone, top radius above its range", model: [
                    { text: "Length", sliderMin: 0.1, sliderMax: 10, sliderCurrent: 3 },
                    { text: "Bottom radius", sliderMin: 0.1, sliderMax: 10, sliderCurrent: 2 },
                    { text: "Top radius", sliderMin: 0.1, sliderMax: 8, sliderCurrent: 9 }],
              expected: [3, 2, 9], ranges: [[0.1, 10], [0.1, 10], [0.1, 9]] },
            { tag: "torus, minor radius below its range", model: [
                    { text: "Minor radius", sliderMin: 0.1, sliderMax: 1, sliderCurrent: 0 },
                    { text: "Radius", sliderMin: 0.1, sliderMax: 10, sliderCurrent: 12 }],
              expected: [0, 12, 0], ranges: [[0, 1], [0.1, 12]] },
            { tag: "sphere, negative radius", model: [
                    { text: "Radius", sliderMin: 0.1, sliderMax: 10, sliderCurrent: -2.5 }],
              expected: [-2.5, 0, 0], ranges: [[-2.5, 10]] }
        ]
    }

    // A value outside a slider's range widens the range: nothing is clamped.
    function test_showingWritesTheObjectsValuesSilently(data) {
        const f = createPanel()
        f.panel.controlsModel = data.model
        // Hidden sliders write nothing.
        compare(f.panel.parameters, [0, 0, 0])
        f.panel.visible = true
        compare(f.panel.parameters.length, 3)
        for (let i = 0; i < 3; ++i)
            fuzzyCompare(f.panel.parameters[i], data.expected[i], 1e-9)
        const all = sliders(f.panel)
        for (let i = 0; i < all.length; ++i) {
            fuzzyCompare(all[i].from, data.ranges[i][0], 1e-9)
            fuzzyCompare(all[i].to, data.ranges[i][1], 1e-9)
            fuzzyCompare(all[i].value, data.expected[i], 1e-9)
        }
        verify(f.panel.parameters === f.array)
        compare(f.spy.count, 0)
    }

    // A cone whose radii lie beyond the sliders' ranges: moving its length sends them unchanged.
    function test_movingOneSliderSendsTheOthersUnchanged() {
        const f = createPanel()
        select(f, [{ text: "Length", sliderMin: 0.1, sliderMax: 10, sliderCurrent: 3 },
                   { text: "Bottom radius", sliderMin: 0.1, sliderMax: 10, sliderCurrent: 12 },
                   { text: "Top radius", sliderMin: 0.1, sliderMax: 8, sliderCurrent: 0.05 }])
        const length = sliders(f.panel)[0]
        mousePress(length, length.width / 4, length.height / 2)
        mouseRelease(length, length.width / 4, length.height / 2)
        compare(f.spy.count, 1)
        compare(f.panel.parameters[0], length.value)
        verify(length.value !== 3)
        compare(f.panel.parameters[1], 12)
        compare(f.panel.parameters[2], 0.05)
    }

    function test_slidersShowTheirDescriptions() {
        const f = createPanel()
        select(f, cuboidModel)
        const all = sliders(f.panel)
        compare(all.length, 3)
        const labels = Helpers.findItems(f.panel, (item) => item.font !== undefined
                                                            && item.horizontalAlignment
                                                               !== undefined
                                                            && item.selectByMouse === undefined
                                                            && item.parent.selectByMouse
                                                               === undefined
                                                            // not the hole switch's own text
                                                            && item.parent.checkable === undefined)
        compare(labels.map((label) => label.text), ["X extent", "Y extent", "Z extent"])
        for (let i = 0; i < 3; ++i) {
            compare(all[i].from, cuboidModel[i].sliderMin)
            compare(all[i].to, cuboidModel[i].sliderMax)
            compare(all[i].value, cuboidModel[i].sliderCurrent)
            // Over the slider and its value field. The column and its rows lay themselves
            // out when they are next polished, which on a busy machine comes after this line.
            const label = labels[i], row = all[i].parent
            tryVerify(() => label.width === row.width, 5000,
                      "label " + i + " " + label.width + " wide over a row " + row.width + " wide")
            compare(labels[i].horizontalAlignment, Text.AlignHCenter)
            compare(labels[i].font.pointSize, 10)
            verify(Qt.colorEqual(labels[i].color, "white"))
        }
        const column = all[0].parent.parent.parent
        tryVerify(() => f.panel.height === column.height + 30, 5000,
                  "panel " + f.panel.height + " high around a column " + column.height + " high")
        compare(column.y, 15)
        tryVerify(() => column.x === (f.panel.width - column.width) / 2, 5000,
                  "column at x " + column.x + " in a panel " + f.panel.width + " wide")
    }

    function test_aDragSendsAllThreeParametersOnEveryMove() {
        const f = createPanel()
        select(f, cuboidModel)
        const slider = sliders(f.panel)[1]
        const moved = createTemporaryObject(spyComponent, testCase,
                                            { target: slider, signalName: "moved" })
        const y = slider.height / 2
        mousePress(slider, slider.width / 2, y)
        for (let x = slider.width / 2 + 10; x <= slider.width / 2 + 50; x += 10)
            mouseMove(slider, x, y, -1, Qt.LeftButton)
        mouseRelease(slider, slider.width / 2 + 50, y)
        verify(moved.count >= 5)
        compare(f.spy.count, moved.count)
        compare(f.panel.parameters.length, 3)
        compare(f.panel.parameters[0], 4)
        compare(f.panel.parameters[1], slider.value)
        verify(slider.value > 12.5)
        compare(f.panel.parameters[2], 6)
        verify(f.panel.parameters === f.array)
    }

    function test_laterSelectionsKeepTheUnusedElements() {
        const f = createPanel()
        select(f, cuboidModel)
        select(f, [{ text: "Length", sliderMin: 0.1, sliderMax: 10, sliderCurrent: 7 },
                   { text: "Radius", sliderMin: 0.1, sliderMax: 10, sliderCurrent: 1.5 }])
        compare(f.panel.parameters, [7, 1.5, 6])

        const radius = sliders(f.panel)[1]
        mousePress(radius, radius.width / 4, radius.height / 2)
        mouseRelease(radius, radius.width / 4, radius.height / 2)
        compare(f.spy.count, 1)
        compare(f.panel.parameters.length, 3)
        compare(f.panel.parameters[0], 7)
        compare(f.panel.parameters[1], radius.value)
        compare(f.panel.parameters[2], 6)
        const sentRadius = radius.value

        select(f, [{ text: "Radius", sliderMin: 0.1, sliderMax: 10, sliderCurrent: 3 }])
        compare(f.panel.parameters, [3, sentRadius, 6])
        verify(f.panel.parameters === f.array)
        compare(f.spy.count, 1)
    }

    function fields(panel) {
        return sliders(panel).map((slider) => slider.parent.children[1])
    }

    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        for (const c of text)
            keyClick(c)
        keyClick(Qt.Key_Return)
    }

    function test_aTypedValueIsSentWithTheOthers_data() {
        return [
            { tag: "inside the range", index: 1, typed: "7.5", value: 7.5, to: 25, from: 0.1 },
            { tag: "above the range", index: 2, typed: "14", value: 14, to: 14, from: 0.1 },
            { tag: "below the range", index: 0, typed: "-2", value: -2, to: 35, from: -2 }
        ]
    }

    function test_aTypedValueIsSentWithTheOthers(data) {
        const f = createPanel()
        select(f, cuboidModel)
        const field = fields(f.panel)[data.index]
        const slider = sliders(f.panel)[data.index]
        compare(field.text, Number(cuboidModel[data.index].sliderCurrent).toLocaleString(
                    field.numberLocale, "f", 2))
        typeInto(field, data.typed)
        compare(f.spy.count, 1)
        const expected = [4, 5, 6]
        expected[data.index] = data.value
        compare(f.panel.parameters, expected)
        verify(f.panel.parameters === f.array)
        // The range widens to show the value.
        compare(slider.to, data.to)
        compare(slider.from, data.from)
        compare(slider.value, data.value)
    }

    function test_textThatIsNoNumberSendsNothing() {
        const f = createPanel()
        select(f, cuboidModel)
        const field = fields(f.panel)[0]
        typeInto(field, "wide")
        compare(f.spy.count, 0)
        verify(field.refused)
        compare(f.panel.parameters, [4, 5, 6])
        compare(sliders(f.panel)[0].value, 4)
    }

    function test_theFieldsFollowTheSliderAndOutsideChanges() {
        const f = createPanel()
        select(f, cuboidModel)
        const slider = sliders(f.panel)[0]
        mousePress(slider, slider.width * 3 / 4, slider.height / 2)
        mouseRelease(slider, slider.width * 3 / 4, slider.height / 2)
        compare(f.spy.count, 1)
        const field = fields(f.panel)[0]
        compare(field.value, slider.value)
        compare(field.text, Number(slider.value).toLocaleString(field.numberLocale, "f", 2))

        // An undo, say, changed the object: shown, not sent back.
        f.panel.showParameters([40, 5, 6])
        compare(fields(f.panel)[0].value, 40)
        compare(slider.value, 40)
        compare(slider.to, 40)
        compare(f.spy.count, 1)
    }

    Component {
        id: holeSpyComponent

        SignalSpy {
            signalName: "holeToggled"
        }
    }

    // The switch asks for the change and then shows what the object is: an undo that makes the
    // object solid again turns it off, and a refused change leaves it as it was.
    function test_holeSwitchFollowsTheObject() {
        const f = createPanel()
        select(f, testCase.cuboidModel)
        f.spy.clear()
        const holeSpy = createTemporaryObject(holeSpyComponent, testCase, { target: f.panel })
        const holeSwitch = Helpers.findItem(f.panel, (item) => item.objectName === "holeSwitch")
        verify(holeSwitch)
        verify(!holeSwitch.enabled)

        f.panel.holeAvailable = true
        mouseClick(holeSwitch)
        compare(holeSpy.count, 1)
        compare(holeSpy.signalArguments[0][0], true)
        verify(!holeSwitch.checked)

        f.panel.hole = true
        verify(holeSwitch.checked)
        mouseClick(holeSwitch)
        compare(holeSpy.count, 2)
        compare(holeSpy.signalArguments[1][0], false)
        f.panel.hole = false
        verify(!holeSwitch.checked)
        // No shape value went out with it
        compare(f.spy.count, 0)
    }
}
