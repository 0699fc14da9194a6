import QtQuick 2.15
import QtQuick.Controls 2.15

// The Edit menu: undo and redo the last step by its name; cut, copy, paste, duplicate and select
// the objects; show or hide the history panel.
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
    // Whether any object is selected, and whether the scene has any.
    property bool hasSelection: false
    property bool hasObjects: false
    // The menu is as wide as its widest item, up to this; a longer step name is elided in its
    // middle, so that both what the step does and the end of the object's name show.
    property real maxWidth: 480

    signal undoRequested()
    signal redoRequested()
    signal cutRequested()
    signal copyRequested()
    signal pasteRequested()
    signal duplicateRequested()
    signal selectAllRequested()
    signal holeToggleRequested()

    title: qsTr("&Edit")
    width: {
        let widest = implicitWidth - leftPadding - rightPadding
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i)
            if (item)
                widest = Math.max(widest, item.implicitWidth)
        }
        return Math.min(maxWidth, widest + leftPadding + rightPadding)
    }

    // A step's name as it fits: the room left for it is the widest item less the item's
    // paddings (its shortcut among them) and the words around the name.
    component StepNameMetrics: TextMetrics {
        property MenuItem item
        property string words

        font: item.font
        elide: Text.ElideMiddle
        elideWidth: editMenu.maxWidth - editMenu.leftPadding - editMenu.rightPadding
                    - item.leftPadding - item.rightPadding - wordsMetrics.advanceWidth

        property TextMetrics wordsMetrics: TextMetrics {
            font: item.font
            text: words.replace("&", "")
        }
    }

    StepNameMetrics {
        id: undoName

        item: undoItem
        words: qsTr("&Undo \"%1\"").arg("")
        text: editMenu.undoText
    }
    StepNameMetrics {
        id: redoName

        item: redoItem
        words: qsTr("&Redo \"%1\"").arg("")
        text: editMenu.redoText
    }

    ShortcutMenuItem {
        id: undoItem

        objectName: "undoItem"
        Accessible.name: qsTr("Undo")
        Accessible.description: qsTr("Takes back the last step")

        action: Action {
            objectName: "undoAction"
            text: editMenu.canUndo ? qsTr("&Undo \"%1\"").arg(undoName.elidedText) : qsTr("&Undo")
            enabled: editMenu.canUndo
            shortcut: StandardKey.Undo
            onTriggered: editMenu.undoRequested()
        }
    }
    ShortcutMenuItem {
        id: redoItem

        objectName: "redoItem"
        Accessible.name: qsTr("Redo")
        Accessible.description: qsTr("Does the step taken back again")

        action: Action {
            objectName: "redoAction"
            text: editMenu.canRedo ? qsTr("&Redo \"%1\"").arg(redoName.elidedText) : qsTr("&Redo")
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
    ShortcutMenuItem {
        Accessible.name: qsTr("Cut")
        Accessible.description: qsTr("Puts the selected objects on the clipboard and deletes them")

        action: Action {
            objectName: "cutAction"
            text: qsTr("Cu&t")
            enabled: editMenu.hasSelection
            shortcut: StandardKey.Cut
            onTriggered: editMenu.cutRequested()
        }
    }
    ShortcutMenuItem {
        Accessible.name: qsTr("Copy")
        Accessible.description: qsTr("Puts the selected objects on the clipboard")

        action: Action {
            objectName: "copyAction"
            text: qsTr("&Copy")
            enabled: editMenu.hasSelection
            shortcut: StandardKey.Copy
            onTriggered: editMenu.copyRequested()
        }
    }
    ShortcutMenuItem {
        Accessible.name: qsTr("Paste")
        Accessible.description: qsTr("Adds the objects on the clipboard to the scene")

        action: Action {
            objectName: "pasteAction"
            text: qsTr("&Paste")
            shortcut: StandardKey.Paste
            onTriggered: editMenu.pasteRequested()
        }
    }
    ShortcutMenuItem {
        Accessible.name: qsTr("Duplicate")
        Accessible.description: qsTr("Copies the selected objects beside them")

        action: Action {
            objectName: "duplicateAction"
            text: qsTr("&Duplicate")
            enabled: editMenu.hasSelection
            shortcut: "Ctrl+D"
            onTriggered: editMenu.duplicateRequested()
        }
    }
    ShortcutMenuItem {
        Accessible.name: qsTr("Select All")
        Accessible.description: qsTr("Selects every object of the scene")

        action: Action {
            objectName: "selectAllAction"
            text: qsTr("Select &All")
            enabled: editMenu.hasObjects
            shortcut: StandardKey.SelectAll
            onTriggered: editMenu.selectAllRequested()
        }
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
