import QtQuick 2.15
import QtQuick.Controls 2.15
import ferrowind.paintEntity 1.0
import ferrowind.pictureRender 1.0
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
    // Draws the picture offscreen; the frame graph holds it.
    property PictureRender pictureRender
    // Where the picture being made goes.
    property string picturePath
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

    // The scene is drawn anew at the asked size, also at the view's own: one way for every
    // size, and the same picture the view shows when the sizes agree.
    function savePicture(path, width, height, withGrid) {
        picturePath = path;
        pictureRender.render(Qt.size(width, height), withGrid);
    }

    SceneExport {
        id: sceneExport

        objectName: "sceneExport"
        scene: root.scene

        onFailed: (message) => failureDialog.show(message)
        onObjectsLeftOut: (message) => failureDialog.show(message)
    }

    Connections {
        target: root.pictureRender

        function onRendered(picture) {
            sceneExport.savePicture(picture, root.picturePath, root.background);
        }
        function onFailed(reason) {
            failureDialog.show(qsTr("%1: %2").arg(sceneExport.localPath(root.picturePath))
                                                .arg(reason));
        }
    }

    ExportDialog {
        id: exportDialog

        defaultMmPerUnit: sceneExport.defaultMmPerUnit
        maxMmPerUnit: sceneExport.maxMmPerUnit
        // Found again when the dialog opens or its choices change: they decide what is written.
        warnings: visible ? sceneExport.placementWarnings(selectedOnly, mmPerUnit) : []

        onExportRequested: (path, selectedOnly, mmPerUnit) => sceneExport.exportScene(path,
                                                                                      selectedOnly,
                                                                                      mmPerUnit)
    }

    ExportPictureDialog {
        id: pictureDialog

        maxSide: sceneExport.maxPictureSide

        onPictureRequested: (path, width, height, withGrid) => root.savePicture(path, width, height,
                                                                              withGrid)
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
