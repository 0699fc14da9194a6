import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import QtQuick.Layouts 1.15
import QtQuick.Shapes 1.15
import ".."

// One labelled slider per shape value of the selected object, each with a field that shows the
// value and takes a typed one, and below them the switch between solid and hole.
Rectangle {
    id: rootRectangle

    // Always three elements, written in place and never replaced: update() of the three-value
    // kinds ignores a shorter vector, so values a kind does not use stay from earlier selections.
    property var parameters: [0, 0, 0]
    // One { text, sliderMin, sliderMax, sliderCurrent } per slider, in parameter order.
    property var controlsModel
    // The slider being held, if any: one hold is one undo step, however slow. An item
    // property, so that a slider destroyed while held (the selection changed) lets go.
    property Item heldSlider: null
    // Per shape value: the selected objects of the kind differ in it, so its field shows none.
    property var blankValues: []
    readonly property bool dragging: heldSlider !== null
    // An object is selected: it can be made a hole or a solid.
    property bool holeAvailable: false
    // The selected object is a hole.
    property bool hole: false

    signal holeToggled(bool hole)

    // A value typed into the field of shape value `index`, before it goes out with the others.
    signal valueTyped(int index, real value)

    // Shows values that changed elsewhere (an undo, say) without sending them back.
    function showParameters(values) {
        for (let i = 0; i < controlsRepeater.count; ++i) {
            const control = controlsRepeater.itemAt(i)
            if (control !== null && i < values.length)
                control.show(values[i])
        }
    }

    color: "#a0a080"
    height: controlsColumn.height + 30

    Column {
        id: controlsColumn

        anchors.centerIn: parent
        spacing: 2

        Repeater {
            id: controlsRepeater

            model: rootRectangle.controlsModel

            delegate: Column {
                id: controlColumn

                // The range reaches out to every value the object had while shown, so that
                // nothing is clamped: untouched values go back unchanged.
                property real low: Math.min(modelData.sliderMin, modelData.sliderCurrent)
                property real high: Math.max(modelData.sliderMax, modelData.sliderCurrent)

                function show(value) {
                    low = Math.min(low, value)
                    high = Math.max(high, value)
                    slider.value = value
                    valueField.value = value
                }

                // A value that did not come from the slider itself.
                function send(value) {
                    show(value)
                    rootRectangle.parameters[index] = value
                    rootRectangle.parametersChanged()
                }

                Label {
                    width: controlColumn.width
                    text: modelData.text
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    font.pointSize: 10
                }

                Row {
                    spacing: 4

                    Slider {
                        id: slider

                        property int sliderIndex: index

                        // The object column is narrower than a slider's default width.
                        width: rootRectangle.width - 10 - valueField.width - parent.spacing
                        from: controlColumn.low
                        to: controlColumn.high
                        value: modelData.sliderCurrent
                        // Never holds the keys: the arrows move the object, and the field
                        // beside takes typed values.
                        focusPolicy: Qt.NoFocus
                        Accessible.name: modelData.text
                        Accessible.description: qsTr("Sets the selected object's %1").arg(modelData.text)

                        // Takes over the object's value silently: merely showing the sliders must
                        // not edit the object.
                        onPressedChanged: {
                            if (pressed)
                                rootRectangle.heldSlider = slider
                            else if (rootRectangle.heldSlider === slider)
                                rootRectangle.heldSlider = null
                        }
                        onVisibleChanged: {
                            if (visible)
                                rootRectangle.parameters[sliderIndex] = modelData.sliderCurrent
                        }
                        // Writing into the array does not notify, so the change is announced by
                        // hand.
                        onMoved: {
                            valueField.value = value
                            rootRectangle.parameters[sliderIndex] = value
                            rootRectangle.parametersChanged()
                        }
                    }

                    NumberField {
                        id: valueField

                        anchors.verticalCenter: slider.verticalCenter
                        width: 58
                        value: modelData.sliderCurrent
                        blank: rootRectangle.blankValues[index] === true
                        Accessible.name: modelData.text
                        Accessible.description: qsTr("Type a value and press Enter")
                        ToolTip.visible: hovered
                        ToolTip.delay: 600
                        ToolTip.text: qsTr("Type a value and press Enter")

                        onValueEdited: (typed) => {
                            rootRectangle.valueTyped(index, typed)
                            controlColumn.send(typed)
                        }
                    }
                }
            }
        }

        Switch {
            id: holeSwitch

            objectName: "holeSwitch"
            anchors.horizontalCenter: parent.horizontalCenter
            enabled: rootRectangle.holeAvailable
            text: qsTr("Hole")
            font.pointSize: 10
            checked: rootRectangle.hole
            focusPolicy: Qt.TabFocus
            Accessible.name: qsTr("Hole")
            Accessible.description: qsTr("Makes the selected object a hole that cuts its group's solids, or a solid again")
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: qsTr("A hole cuts its shape out of the solids of its group (H)")

            onToggled: {
                rootRectangle.holeToggled(checked)
                // The object decides: the switch shows what it is, also after an undo.
                checked = Qt.binding(() => rootRectangle.hole)
            }
        }
    }
}
