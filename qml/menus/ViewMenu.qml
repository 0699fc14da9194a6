import QtQuick 2.15
import QtQuick.Controls 2.15

// What the window shows besides the scene.
Menu {
    id: viewMenu

    property alias objectListShown: objectListAction.checked

    title: qsTr("&View")

    Action {
        id: objectListAction

        text: qsTr("&Object List")
        checkable: true
        shortcut: "Ctrl+L"
    }

    MenuItem {
        objectName: "objectListMenuItem"
        action: objectListAction
        Accessible.name: qsTr("Object list")
        Accessible.description: qsTr("Shows or hides the list of the scene's objects")
    }
}
