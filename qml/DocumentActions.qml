import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Dialogs 1.3 as Dialogs
import ferrowind.sceneDocument 1.0

// What the File menu and the window's closing do with the document: asks before unsaved changes
// go, picks files, reports what failed, and offers a recovery copy left by a crash at start.
Item {
    id: root

    property SceneDocument document
    // The user has answered for the changes: the window's next closing goes through.
    property bool closeAgreed: false
    // What waits for the answer to the question about unsaved changes.
    property var pendingAction: null
    // What waits for the file chosen in the Save As dialog to be written.
    property var afterSaveAs: null
    // The file dialogs, once made.
    readonly property var openDialog: openDialogLoader.item
    readonly property var saveDialog: saveDialogLoader.item

    // Runs `action` at once, or once the changes are saved or discarded; Cancel drops it.
    function whenChangesHandled(action) {
        if (!document.modified) {
            action();
            return;
        }
        pendingAction = action;
        unsavedDialog.open();
    }

    function newScene() {
        whenChangesHandled(() => document.newScene());
    }

    function openFile() {
        whenChangesHandled(() => {
            openDialogLoader.active = true;
            openDialog.open();
        });
    }

    function openPath(path) {
        whenChangesHandled(() => document.openInSteps(path));
    }

    function save(then) {
        if (document.filePath === "") {
            saveAs(then);
            return;
        }
        if (document.save() && then)
            then();
    }

    function saveAs(then) {
        afterSaveAs = then ? then : null;
        saveDialogLoader.active = true;
        saveDialog.open();
    }

    function quit() {
        Window.window.close();
    }

    // For the window's closing handler: true when it may close now; otherwise asks and closes
    // the window once the changes are saved or discarded.
    function mayClose() {
        // What is not opened yet goes; the question is about the scene as it is.
        document.cancelLoading();
        if (closeAgreed || !document.modified)
            return true;
        whenChangesHandled(() => {
            closeAgreed = true;
            Window.window.close();
        });
        return false;
    }

    function runPending() {
        const action = pendingAction;
        pendingAction = null;
        if (action)
            action();
    }

    Component.onCompleted: {
        if (startupFile !== "")
            document.openInSteps(startupFile);
        if (document.offerRecovery())
            recoveryDialog.open();
    }

    Connections {
        target: root.document

        function onFailed(message) {
            failureDialog.message = message;
            failureDialog.open();
        }

        function onLoadProgressShownChanged() {
            if (root.document.loadProgressShown) {
                // Kept while the dialog fades out, after the load has ended.
                loadDialog.restoring = root.document.restoring;
                loadDialog.open();
            } else {
                loadDialog.close();
            }
        }
    }

    // An open or a restore that takes a while shows how far it is, and Cancel leaves the scene as
    // it was.
    Dialog {
        id: loadDialog

        property bool restoring: false

        objectName: "loadDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape
        title: restoring ? qsTr("Restoring Unsaved Work") : qsTr("Opening Scene")
        standardButtons: Dialog.Cancel
        width: Math.max(loadLabel.implicitWidth + leftPadding + rightPadding, 360)

        onRejected: root.document.cancelLoading()

        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 8

            Label {
                id: loadLabel

                text: qsTr("%1 of %2 objects").arg(root.document.loadedObjects)
                                               .arg(root.document.loadTotal)
            }
            ProgressBar {
                objectName: "loadProgressBar"
                width: parent.width
                value: root.document.loadProgress
            }
        }
    }

    Dialog {
        id: unsavedDialog

        objectName: "unsavedDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnEscape
        title: qsTr("Save changes?")
        standardButtons: Dialog.Save | Dialog.Discard | Dialog.Cancel
        // A width of its own: left to follow the button row, the row's width follows itself.
        width: Math.max(unsavedLabel.implicitWidth + leftPadding + rightPadding, 360)

        onAccepted: root.save(root.runPending)
        onDiscarded: {
            close();
            root.runPending();
        }
        onRejected: root.pendingAction = null

        Label {
            id: unsavedLabel

            text: qsTr("%1 has changes that are not saved.").arg(root.document.displayName)
        }
    }

    Dialog {
        id: recoveryDialog

        objectName: "recoveryDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Restore unsaved work?")
        standardButtons: Dialog.Ok | Dialog.Discard
        width: Math.max(recoveryLabel.implicitWidth + leftPadding + rightPadding, 360)

        Component.onCompleted: standardButton(Dialog.Ok).text = qsTr("Restore")
        onAccepted: root.document.restoreRecoveryInSteps()
        onDiscarded: {
            close();
            root.document.discardRecovery();
        }

        Label {
            id: recoveryLabel

            text: qsTr("Blockwerk did not close properly last time.\nA recovery copy of the "
                       + "scene was taken at %1.").arg(
                      root.document.recoveryTime.toLocaleString(Qt.locale(), Locale.ShortFormat))
        }
    }

    Dialog {
        id: failureDialog

        property string message

        objectName: "failureDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent.width * 0.8, 720)
        modal: true
        title: qsTr("Blockwerk")
        standardButtons: Dialog.Ok

        Label {
            anchors.left: parent.left
            anchors.right: parent.right
            text: failureDialog.message
            wrapMode: Text.Wrap
        }
    }

    // The file dialogs are made on first use: their fallback implementation is heavy to load.
    // Loaders make them, not createObject() with a parent: Qt 3D's parenting hook takes every
    // parent that is no Qt 3D node for an unfit one, and the engine then warns that a graphical
    // object was not placed in the scene.
    Loader {
        id: openDialogLoader

        active: false
        sourceComponent: Dialogs.FileDialog {
            title: qsTr("Open Scene")
            folder: root.document.folderUrl
            nameFilters: [qsTr("Blockwerk scenes (*.blockwerk)")]
            selectExisting: true

            onAccepted: root.document.openInSteps(fileUrl)
        }
    }

    Loader {
        id: saveDialogLoader

        active: false
        sourceComponent: Dialogs.FileDialog {
            title: qsTr("Save Scene As")
            folder: root.document.folderUrl
            nameFilters: [qsTr("Blockwerk scenes (*.blockwerk)")]
            selectExisting: false

            onAccepted: {
                const then = root.afterSaveAs;
                root.afterSaveAs = null;
                if (root.document.saveAs(fileUrl) && then)
                    then();
            }
            onRejected: root.afterSaveAs = null
        }
    }
}
