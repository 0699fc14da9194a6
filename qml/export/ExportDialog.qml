import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Dialogs 1.3 as Dialogs

// Asks where the scene goes, in which format, at which scale and whether only the selected
// object goes; the format follows the file's suffix and the suffix follows the chosen format.
Dialog {
    id: dialog

    property alias path: pathField.text
    property alias selectedOnly: selectedOnlyBox.checked
    readonly property real mmPerUnit: Number(mmField.text)
    property bool hasSelection: false
    property real defaultMmPerUnit: 10
    property real maxMmPerUnit: 100000
    // The parts a slicer will not print where the scene has them, one line each.
    property var warnings: []
    readonly property var formats: [
        { suffix: "stl", name: qsTr("STL, binary (one solid)") },
        { suffix: "3mf", name: qsTr("3MF (parts with colours)") },
        { suffix: "glb", name: qsTr("glTF binary (.glb)") },
        { suffix: "gltf", name: qsTr("glTF (.gltf, one file)") },
        { suffix: "obj", name: qsTr("Wavefront OBJ with MTL") }
    ]
    readonly property bool acceptable: pathField.text.trim() !== "" && mmField.acceptableInput
                                       && (!selectedOnlyBox.checked || hasSelection)
    property var browseDialog: null

    signal exportRequested(string path, bool selectedOnly, real mmPerUnit)

    function suffixOf(text) {
        const name = text.substring(text.lastIndexOf("/") + 1);
        const dot = name.lastIndexOf(".");
        return dot > 0 ? name.substring(dot + 1).toLowerCase() : "";
    }

    function formatIndexOf(text) {
        const suffix = suffixOf(text);
        for (let i = 0; i < formats.length; ++i) {
            if (formats[i].suffix === suffix)
                return i;
        }
        return -1;
    }

    function withSuffix(text, suffix) {
        const current = suffixOf(text);
        const stem = current === "" ? text : text.substring(0, text.length - current.length - 1);
        return stem + "." + suffix;
    }

    // Opens with a file name beside the scene, keeping the format chosen last.
    function openFor(stem) {
        const index = Math.max(formatBox.currentIndex, 0);
        pathField.text = stem + "." + formats[index].suffix;
        selectedOnlyBox.checked = false;
        open();
        pathField.forceActiveFocus();
    }

    objectName: "exportDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width * 0.9, 560)
    modal: true
    focus: true
    title: qsTr("Export")
    standardButtons: Dialog.Ok | Dialog.Cancel

    Component.onCompleted: {
        const ok = standardButton(Dialog.Ok);
        ok.text = qsTr("Export");
        ok.objectName = "exportButton";
        ok.enabled = Qt.binding(() => dialog.acceptable);
    }
    Component.onDestruction: {
        if (browseDialog)
            browseDialog.destroy();
    }
    onAccepted: exportRequested(pathField.text.trim(), selectedOnlyBox.checked, mmPerUnit)

    GridLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        columns: 2

        Label {
            text: qsTr("File")
        }
        RowLayout {
            Layout.fillWidth: true

            TextField {
                id: pathField

                objectName: "exportPathField"
                Layout.fillWidth: true
                selectByMouse: true
                onTextEdited: {
                    const index = dialog.formatIndexOf(text);
                    if (index >= 0)
                        formatBox.currentIndex = index;
                }
                onAccepted: {
                    if (dialog.acceptable)
                        dialog.accept();
                }
            }
            Button {
                text: qsTr("Browse…")
                onClicked: {
                    // Made without a parent: Qt 3D's parenting hook takes every parent
                    // that is no Qt 3D node for an unfit one, and the engine then warns. The
                    // dialog goes with this one.
                    if (!dialog.browseDialog)
                        dialog.browseDialog = browseComponent.createObject(null);
                    dialog.browseDialog.open();
                }
            }
        }
        Label {
            text: qsTr("Format")
        }
        ComboBox {
            id: formatBox

            objectName: "exportFormatBox"
            Layout.fillWidth: true
            model: dialog.formats
            textRole: "name"
            onActivated: (index) => pathField.text = dialog.withSuffix(pathField.text,
                                                                       dialog.formats[index].suffix)
        }
        Label {
            text: qsTr("Millimetres per unit")
        }
        TextField {
            id: mmField

            objectName: "exportMmField"
            Layout.fillWidth: true
            text: String(dialog.defaultMmPerUnit)
            selectByMouse: true
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            validator: DoubleValidator {
                bottom: 0.001
                top: dialog.maxMmPerUnit
                decimals: 6
                notation: DoubleValidator.StandardNotation
                locale: "C"
            }
        }
        Item {
            width: 1
            height: 1
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font.pixelSize: Qt.application.font.pixelSize * 0.9
            text: qsTr("STL, 3MF and OBJ are written in millimetres, glTF in metres; the plate's top "
                       + "becomes height 0. The plate itself is not exported.")
        }
        CheckBox {
            id: selectedOnlyBox

            objectName: "exportSelectedOnlyBox"
            Layout.columnSpan: 2
            enabled: dialog.hasSelection
            text: qsTr("Only the selected object")
        }
        Label {
            objectName: "exportWarnings"
            Layout.columnSpan: 2
            Layout.fillWidth: true
            visible: dialog.warnings.length > 0
            wrapMode: Text.Wrap
            text: qsTr("A slicer will not print these parts where the scene has them:") + "\n"
                  + dialog.warnings.map((line) => "• " + line).join("\n")
        }
    }

    // Made on first use: the fallback file dialog is heavy to load.
    Component {
        id: browseComponent

        Dialogs.FileDialog {
            title: qsTr("Export To")
            selectExisting: false
            nameFilters: dialog.formats.map((format) => "%1 (*.%2)".arg(format.name).arg(format.suffix))
            onAccepted: {
                const chosen = decodeURIComponent(fileUrl.toString().replace(/^file:\/\//, ""));
                const index = dialog.formatIndexOf(chosen);
                pathField.text = index >= 0 ? chosen
                                            : dialog.withSuffix(chosen,
                                                                dialog.formats[Math.max(formatBox.currentIndex, 0)].suffix);
                if (index >= 0)
                    formatBox.currentIndex = index;
            }
        }
    }
}
