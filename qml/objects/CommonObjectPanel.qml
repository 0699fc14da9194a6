import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import QtQuick.Layouts 1.15
import QtQuick.Shapes 1.15

// One labelled slider per shape value of the selected object.
Rectangle {
    id: rootRectangle

    // Always three elements, written in place and never replaced: update() of the three-value
    // kinds ignores a shorter vector, so values a kind does not use stay from earlier selections.
    property var parameters: [0, 0, 0]
    // One { text, sliderMin, sliderMax, sliderCurrent } per slider, in parameter order.
    property var controlsModel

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

                Label {
                    width: controlColumn.width
                    text: modelData.text
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    font.pointSize: 10
                }

                Slider {
                    id: slider

                    property int sliderIndex: index

                    // The object column is narrower than a slider's default width.
                    width: rootRectangle.width - 10
                    // The range reaches out to the object's value, so that showing it clamps
                    // nothing.
                    from: Math.min(modelData.sliderMin, modelData.sliderCurrent)
                    to: Math.max(modelData.sliderMax, modelData.sliderCurrent)
                    value: modelData.sliderCurrent

                    // Takes over the object's value silently: merely showing the sliders must not
                    // edit the object.
                    onVisibleChanged: {
                        if (visible)
                            rootRectangle.parameters[sliderIndex] = modelData.sliderCurrent
                    }
                    // Writing into the array does not notify, so the change is announced by hand.
                    onMoved: {
                        rootRectangle.parameters[sliderIndex] = value
                        rootRectangle.parametersChanged()
                    }
                }
            }
        }
    }
}
