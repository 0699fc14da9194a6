import QtQuick 2.15
import QtQuick.Controls 2.15

// The Edit menu: undo and redo the last step by its name, and show or hide the history panel.
Menu {
    id: editMenu

    property bool canUndo: false
    property bool canRedo: false
    // The names of the steps that undo and redo would take.
    property string undoText: ""
    property string redoText: ""
    // The history panel is shown.
    property alias historyShown: historyAction.checked
    // An object is selected that Drop can lower.
    property bool canDrop: false

    signal undoRequested()
    signal redoRequested()
    signal dropRequested()

    title: qsTr("&Edit")

    ShortcutMenuItem {
        Accessible.name: qsTr("Undo")
        Accessible.description: qsTr("Takes back the last step")

        action: Action {
            objectName: "undoAction"
            text: editMenu.canUndo ? qsTr("&Undo \"%1\"").arg(editMenu.undoText) : qsTr("&Undo")
            enabled: editMenu.canUndo
            shortcut: StandardKey.Undo
            onTriggered: editMenu.undoRequested()
        }
    }
    ShortcutMenuItem {
        Accessible.name: qsTr("Redo")
        Accessible.description: qsTr("Does the step taken back again")

        action: Action {
            objectName: "redoAction"
            text: editMenu.canRedo ? qsTr("&Redo \"%1\"").arg(editMenu.redoText) : qsTr("&Redo")
            enabled: editMenu.canRedo
            shortcut: StandardKey.Redo
            onTriggered: editMenu.redoRequested()
        }
    }
    // StandardKey.Redo is Ctrl+Shift+Z alone on Linux desktops; many users reach for Ctrl+Y.
    Shortcut {
        sequence: "Ctrl+Y"
        enabled: editMenu.canRedo
        onActivated: editMenu.redoRequested()
    }
    MenuSeparator {
    }
    // D is the scene's key, not a shortcut: a text field keeps its letters.
    ShortcutMenuItem {
        objectName: "dropMenuItem"
        sceneKey: qsTr("D")
        Accessible.name: qsTr("Drop")
        Accessible.description: qsTr("Lowers the selected object onto the object or the plate below it")

        action: Action {
            objectName: "dropAction"
            text: qsTr("&Drop")
            enabled: editMenu.canDrop
            onTriggered: editMenu.dropRequested()
        }
    }
    MenuSeparator {
    }
    MenuItem {
        Accessible.name: qsTr("History")
        Accessible.description: qsTr("Shows or hides the list of steps")

        action: Action {
            id: historyAction
    
            objectName: "historyAction"
            text: qsTr("&History")
            checkable: true
        }
    }
}
