import QtQuick 2.15
import QtQuick.Controls 2.15

// Help on using the program.
Menu {
    id: helpMenu

    signal keyboardShortcutsRequested()

    title: qsTr("&Help")

    MenuItem {
        objectName: "keyboardShortcutsMenuItem"
        text: qsTr("&Keyboard Shortcuts")
        Accessible.name: qsTr("Keyboard shortcuts")
        Accessible.description: qsTr("Lists the keys that act on the scene")

        onTriggered: helpMenu.keyboardShortcutsRequested()
    }
}
