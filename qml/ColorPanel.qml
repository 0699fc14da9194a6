import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import QtQuick.Dialogs 1.3
import Qt.labs.settings 1.1

// A labelled drop-down list of the paint colours, drawn as swatches: the palette, the last
// custom colours chosen, and "Custom…", which opens a colour dialog.
Rectangle {
    id: rootRectangle

    // A string, so that only a different entry notifies.
    property string selectedColor: paletteColors[0]
    readonly property var paletteColors: ["#b22222", "#3cb371", "#4682b4"]
    // Newest first; kept between runs.
    property alias customColors: settings.customColors
    readonly property int customColorLimit: 8
    readonly property string customEntry: qsTr("Custom…")
    // The selected objects are not all of one colour: the box shows none.
    property bool mixed: false

    // The colour shown was chosen again while the selected objects differ: it goes to them all.
    signal colorChosenAgain(string color)

    // Shows the entry spelled exactly like itemText; an unknown name leaves the choice alone.
    function setCurrentItem(itemText) {
        const index = colorsComboBox.find(itemText)
        if (index !== -1 && index !== colorsComboBox.customIndex)
            colorsComboBox.currentIndex = index
    }

    // Puts a colour first among the custom ones and chooses it.
    function addCustomColor(name) {
        const colour = String(name).toLowerCase()
        if (paletteColors.indexOf(colour) === -1) {
            // The new model resets the box to its first row, which is no choice of the user's.
            colorsComboBox.rebuilding = true
            customColors = [colour].concat(Array.from(customColors).filter((c) => c !== colour))
                    .slice(0, customColorLimit)
            colorsComboBox.rebuilding = false
        }
        colorsComboBox.currentIndex = colorsComboBox.find(colour)
        // Also when the index stayed: the box may have been reset while rebuilding.
        colorsComboBox.takeCurrent()
    }

    color: "#a0a080"
    height: colorsComboBox.height

    Settings {
        id: settings

        property var customColors: []

        category: "ColorPanel"
    }

    // Made on first use: the dialog brings a whole second set of controls with it.
    Loader {
        id: colorDialogLoader

        active: false
        sourceComponent: ColorDialog {
            title: qsTr("Custom colour")
            showAlphaChannel: false

            onAccepted: rootRectangle.addCustomColor(color.toString())
        }
    }

    Label {
        id: colorLabel

        anchors.left: parent.left
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Colour")
        color: "#202020"
        font.pointSize: 10
    }

    ComboBox {
        id: colorsComboBox

        // The model is being replaced: index changes are not the user's.
        property bool rebuilding: false
        readonly property int customIndex: count - 1
        // The colour row chosen last, to return to when the dialog is opened instead.
        property int colorIndex: 0

        function takeCurrent() {
            if (rebuilding || currentIndex < 0 || currentIndex === customIndex)
                return
            colorIndex = currentIndex
            rootRectangle.selectedColor = model[currentIndex]
        }

        anchors.left: colorLabel.right
        anchors.leftMargin: 6
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        // No padding, so the swatch covers the whole closed box.
        padding: 0
        leftPadding: 0
        rightPadding: 0
        model: rootRectangle.paletteColors.concat(Array.from(rootRectangle.customColors))
                .concat([rootRectangle.customEntry])
        focusPolicy: Qt.TabFocus
        Accessible.name: qsTr("Colour")
        Accessible.description: qsTr("Colour of new objects and of the selected one")
        ToolTip.visible: hovered && !popup.visible
        ToolTip.delay: 600
        ToolTip.text: qsTr("Colour of new objects and of the selected one")

        onCurrentIndexChanged: takeCurrent()
        onActivated: (index) => {
            if (index !== customIndex) {
                if (rootRectangle.mixed && index === colorIndex)
                    rootRectangle.colorChosenAgain(model[index])
                return
            }
            currentIndex = colorIndex
            colorDialogLoader.active = true
            colorDialogLoader.item.color = rootRectangle.selectedColor
            colorDialogLoader.item.open()
        }

        contentItem: Rectangle {
            color: rootRectangle.mixed ? "#d0d0d0" : colorsComboBox.model[colorsComboBox.colorIndex]

            Label {
                anchors.centerIn: parent
                visible: rootRectangle.mixed
                text: qsTr("Mixed")
                color: "#202020"
                Accessible.ignored: true
            }
        }

        delegate: ItemDelegate {
            id: colorDelegate

            readonly property bool isCustomEntry: index === colorsComboBox.customIndex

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
                color: colorDelegate.isCustomEntry ? "transparent" : modelData

                Label {
                    anchors.centerIn: parent
                    visible: colorDelegate.isCustomEntry
                    text: rootRectangle.customEntry
                    color: "#202020"
                    font.pointSize: 10
                }
            }
        }
    }
}
