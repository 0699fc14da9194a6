import QtQuick 2.15
import QtQuick.Controls 2.15

// What the window shows besides the scene.
Menu {
    id: viewMenu

    property alias objectListShown: objectListAction.checked

    title: qsTr("&View")

    // The action lives inside its item: an action placed in the menu itself gets an item of its
    // own, which would list it twice.
    ShortcutMenuItem {
        objectName: "objectListMenuItem"
        Accessible.name: qsTr("Object list")
        Accessible.description: qsTr("Shows or hides the list of the scene's objects")

        action: Action {
            id: objectListAction

            text: qsTr("&Object List")
            checkable: true
            shortcut: "Ctrl+L"
        }
    }
}
