import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15

// A drop-down list of the paint colours, drawn as swatches.
Rectangle {
    id: rootRectangle

    // A string, so that only a different entry notifies.
    property string selectedColor: colorsComboBox.model[colorsComboBox.currentIndex]

    // Shows the entry spelled exactly like itemText; an unknown name leaves the choice alone.
    function setCurrentItem(itemText) {
        const index = colorsComboBox.find(itemText)
        if (index !== -1)
            colorsComboBox.currentIndex = index
    }

    color: "#a0a080"
    height: colorsComboBox.height

    ComboBox {
        id: colorsComboBox

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        // No padding, so the swatch covers the whole closed box.
        padding: 0
        leftPadding: 0
        rightPadding: 0
        model: ["#b22222", "#3cb371", "#4682b4"]

        contentItem: Rectangle {
            color: colorsComboBox.model[colorsComboBox.currentIndex]
        }

        delegate: ItemDelegate {
            id: colorDelegate

            width: colorsComboBox.width
            height: 35
            padding: 0
            topPadding: 1
            bottomPadding: 1
            highlighted: colorsComboBox.highlightedIndex === index

            background: Rectangle {
                color: colorDelegate.highlighted ? "#a0a0a0" : "#a0a080"
            }

            contentItem: Rectangle {
                color: modelData
            }
        }
    }
}
