import QtQuick 2.15
import QtQuick.Controls 2.15

// The Arrange menu: group and ungroup the selection, line it up, spread it and mirror it.
Menu {
    id: arrangeMenu

    // How many objects are selected, and whether a group is among them.
    property int selectionCount: 0
    property bool groupSelected: false

    signal groupRequested()
    signal ungroupRequested()
    // An alignment of SceneHistory.Align.
    signal alignRequested(int alignment)
    // 0 x, 1 y (distribute), 2 z too (mirror).
    signal distributeRequested(int axis)
    signal mirrorRequested(int axis)

    title: qsTr("&Arrange")

    ShortcutMenuItem {
        Accessible.name: qsTr("Group")
        Accessible.description: qsTr("Makes the selected objects one object")

        action: Action {
            objectName: "groupAction"
            text: qsTr("&Group")
            enabled: arrangeMenu.selectionCount >= 2
            shortcut: "Ctrl+G"
            onTriggered: arrangeMenu.groupRequested()
        }
    }
    ShortcutMenuItem {
        Accessible.name: qsTr("Ungroup")
        Accessible.description: qsTr("Gives the selected groups' objects back")

        action: Action {
            objectName: "ungroupAction"
            text: qsTr("&Ungroup")
            enabled: arrangeMenu.groupSelected
            shortcut: "Ctrl+Shift+G"
            onTriggered: arrangeMenu.ungroupRequested()
        }
    }
    MenuSeparator {
    }
    Menu {
        title: qsTr("&Align")
        enabled: arrangeMenu.selectionCount >= 2

        Repeater {
            model: [qsTr("&Left"), qsTr("&Centre on X"), qsTr("&Right"),
                qsTr("&Front"), qsTr("C&entre on Y"), qsTr("&Back"),
                qsTr("B&ottom"), qsTr("&Middle"), qsTr("&Top")]

            MenuItem {
                objectName: "alignItem" + index
                text: modelData
                Accessible.name: text.replace("&", "")
                Accessible.description: qsTr("Lines the selected objects' boxes up with the selection's box")
                onTriggered: arrangeMenu.alignRequested(index)
            }
        }
    }
    Menu {
        title: qsTr("&Distribute")
        enabled: arrangeMenu.selectionCount >= 3

        MenuItem {
            objectName: "distributeXItem"
            Accessible.name: qsTr("Distribute evenly on X")
            Accessible.description: qsTr("Spaces the selected objects' centres evenly")
            text: qsTr("Evenly on &X")
            onTriggered: arrangeMenu.distributeRequested(0)
        }
        MenuItem {
            objectName: "distributeYItem"
            Accessible.name: qsTr("Distribute evenly on Y")
            Accessible.description: qsTr("Spaces the selected objects' centres evenly")
            text: qsTr("Evenly on &Y")
            onTriggered: arrangeMenu.distributeRequested(1)
        }
    }
    Menu {
        title: qsTr("&Mirror")
        enabled: arrangeMenu.selectionCount >= 1

        MenuItem {
            objectName: "mirrorXItem"
            Accessible.name: qsTr("Mirror on X")
            Accessible.description: qsTr("Mirrors the selection through its centre")
            text: qsTr("On &X")
            onTriggered: arrangeMenu.mirrorRequested(0)
        }
        MenuItem {
            objectName: "mirrorYItem"
            Accessible.name: qsTr("Mirror on Y")
            Accessible.description: qsTr("Mirrors the selection through its centre")
            text: qsTr("On &Y")
            onTriggered: arrangeMenu.mirrorRequested(1)
        }
        MenuItem {
            objectName: "mirrorZItem"
            Accessible.name: qsTr("Mirror on Z")
            Accessible.description: qsTr("Mirrors the selection through its centre")
            text: qsTr("On &Z")
            onTriggered: arrangeMenu.mirrorRequested(2)
        }
    }
}
