import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Dialogs 1.3 as Dialogs

// Asks where a picture of the 3D view goes and how large it is: the view's own size, or a size
// typed in, up to the largest side the export takes.
Dialog {
    id: dialog

    property alias path: pathField.text
    property size viewSize: Qt.size(0, 0)
    property int maxSide: 4096
    readonly property int pictureWidth: viewSizeButton.checked ? Math.round(viewSize.width)
                                                               : widthBox.value
    readonly property int pictureHeight: viewSizeButton.checked ? Math.round(viewSize.height)
                                                                : heightBox.value
    readonly property bool acceptable: pathField.text.trim() !== "" && pictureWidth > 0
                                       && pictureHeight > 0 && pictureWidth <= maxSide
                                       && pictureHeight <= maxSide
    property var browseDialog: null

    signal pictureRequested(string path, int width, int height, bool withGrid)

    function openFor(stem) {
        pathField.text = stem + ".png";
        widthBox.value = Math.min(Math.round(viewSize.width), maxSide);
        heightBox.value = Math.min(Math.round(viewSize.height), maxSide);
        open();
        pathField.forceActiveFocus();
    }

    objectName: "exportPictureDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width * 0.9, 520)
    modal: true
    focus: true
    title: qsTr("Export Picture")
    standardButtons: Dialog.Ok | Dialog.Cancel

    Component.onCompleted: {
        const ok = standardButton(Dialog.Ok);
        ok.text = qsTr("Save");
        ok.objectName = "savePictureButton";
        ok.enabled = Qt.binding(() => dialog.acceptable);
    }
    Component.onDestruction: {
        if (browseDialog)
            browseDialog.destroy();
    }
    onAccepted: pictureRequested(pathField.text.trim(), pictureWidth, pictureHeight,
                                 gridBox.checked)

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

                objectName: "picturePathField"
                Layout.fillWidth: true
                selectByMouse: true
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
        RadioButton {
            id: viewSizeButton

            objectName: "viewSizeButton"
            Layout.columnSpan: 2
            checked: true
            text: qsTr("The view's size, %1 × %2").arg(Math.round(dialog.viewSize.width))
                                                  .arg(Math.round(dialog.viewSize.height))
        }
        RadioButton {
            id: otherSizeButton

            objectName: "otherSizeButton"
            Layout.columnSpan: 2
            text: qsTr("Another size (at most %1 × %1)").arg(dialog.maxSide)
        }
        Label {
            text: qsTr("Width")
        }
        SpinBox {
            id: widthBox

            objectName: "pictureWidthBox"
            enabled: otherSizeButton.checked
            editable: true
            from: 1
            to: dialog.maxSide
        }
        Label {
            text: qsTr("Height")
        }
        SpinBox {
            id: heightBox

            objectName: "pictureHeightBox"
            enabled: otherSizeButton.checked
            editable: true
            from: 1
            to: dialog.maxSide
        }
        // The grid helps to place things; a picture shows it only when asked.
        CheckBox {
            id: gridBox

            objectName: "pictureGridBox"
            Layout.columnSpan: 2
            text: qsTr("Show the plate's grid")
        }
    }

    Component {
        id: browseComponent

        Dialogs.FileDialog {
            title: qsTr("Save Picture As")
            selectExisting: false
            nameFilters: [qsTr("PNG pictures (*.png)")]
            onAccepted: {
                const chosen = decodeURIComponent(fileUrl.toString().replace(/^file:\/\//, ""));
                pathField.text = chosen.toLowerCase().endsWith(".png") ? chosen : chosen + ".png";
            }
        }
    }
}
