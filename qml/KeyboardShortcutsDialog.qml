import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15

// The keys that act on the scene, listed for the user.
Dialog {
    id: shortcutsDialog

    // Rows of { keys, action }.
    property var shortcuts: []

    objectName: "keyboardShortcutsDialog"
    title: qsTr("Keyboard Shortcuts")
    modal: true
    standardButtons: Dialog.Close
    parent: Overlay.overlay
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2

    GridLayout {
        columns: 2
        columnSpacing: 16
        rowSpacing: 6

        Repeater {
            model: shortcutsDialog.shortcuts

            Label {
                Layout.row: index
                Layout.column: 0
                text: modelData.keys
                font.bold: true
            }
        }
        Repeater {
            model: shortcutsDialog.shortcuts

            Label {
                Layout.row: index
                Layout.column: 1
                Layout.maximumWidth: 420
                text: modelData.action
                wrapMode: Text.WordWrap
            }
        }
    }
}
