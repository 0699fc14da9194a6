import QtQuick 2.15
import QtQuick.Controls 2.15
import ferrowind.paintEntity 1.0
import ferrowind.sceneDocument 1.0
import ferrowind.sceneExport 1.0

// What File ▸ Export… and File ▸ Export Picture… do: open their dialogs with a file name beside
// the scene, hand the answers to the native export and report what failed.
Item {
    id: root

    property PaintEntity scene
    property SceneDocument document
    // The item whose picture Export Picture… takes: the 3D view without the panels.
    property Item view
    // What the window shows through the view's transparent clear colour.
    property color background: "#808080"
    readonly property alias sceneExport: sceneExport

    // The scene's folder and name without suffix, for the dialogs' first file name.
    function stem() {
        const folder = decodeURIComponent(document.folderUrl.toString().replace(/^file:\/\//, ""));
        const name = document.displayName.replace(/\.[^.]*$/, "");
        return (folder.endsWith("/") ? folder : folder + "/") + (name !== "" ? name : "scene");
    }

    function openExport() {
        exportDialog.hasSelection = scene && scene.activePaintObject !== null;
        exportDialog.openFor(stem());
    }

    function openPicture() {
        pictureDialog.viewSize = Qt.size(view.width, view.height);
        pictureDialog.openFor(stem());
    }

    function savePicture(path, width, height) {
        // The view's frame, scaled to the asked size: the camera keeps its aspect ratio of 1
        // whatever the view's shape, so a view of that size would show the same picture.
        const grabbed = view.grabToImage((result) => sceneExport.savePicture(result.image, path,
                                                                             root.background),
                                         Qt.size(width, height));
        if (!grabbed)
            failureDialog.show(qsTr("%1: the view cannot be pictured now").arg(path));
    }

    SceneExport {
        id: sceneExport

        objectName: "sceneExport"
        scene: root.scene

        onFailed: (message) => failureDialog.show(message)
    }

    ExportDialog {
        id: exportDialog

        defaultMmPerUnit: sceneExport.defaultMmPerUnit
        maxMmPerUnit: sceneExport.maxMmPerUnit

        onExportRequested: (path, selectedOnly, mmPerUnit) => sceneExport.exportScene(path,
                                                                                      selectedOnly,
                                                                                      mmPerUnit)
    }

    ExportPictureDialog {
        id: pictureDialog

        maxSide: sceneExport.maxPictureSide

        onPictureRequested: (path, width, height) => root.savePicture(path, width, height)
    }

    Dialog {
        id: failureDialog

        property string message

        function show(text) {
            message = text;
            open();
        }

        objectName: "exportFailureDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent.width * 0.8, 720)
        modal: true
        title: qsTr("Export")
        standardButtons: Dialog.Ok

        Label {
            anchors.left: parent.left
            anchors.right: parent.right
            text: failureDialog.message
            wrapMode: Text.Wrap
        }
    }
}
