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
    // An object is selected, and whether it is a hole.
    property bool holeAvailable: false
    property bool hole: false
    // The history panel is shown.
    property alias historyShown: historyAction.checked

    signal undoRequested()
    signal redoRequested()
    signal holeToggleRequested()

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
    // H in the view does the same; it is no shortcut of the window, so that a text field keeps it.
    MenuItem {
        objectName: "holeMenuItem"
        text: qsTr("H&ole")
        checkable: true
        checked: editMenu.hole
        enabled: editMenu.holeAvailable
        Accessible.name: qsTr("Hole")
        Accessible.description: qsTr("Makes the selected object a hole, or solid again")

        onTriggered: {
            editMenu.holeToggleRequested()
            checked = Qt.binding(() => editMenu.hole)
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
