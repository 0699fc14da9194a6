import QtQuick 2.15
import QtQuick.Controls 2.15

// What the window shows besides the scene.
Menu {
    id: viewMenu

    property alias objectListShown: objectListAction.checked
    // The snap step in mm; 0 is off.
    property real snapStep: 1

    signal snapStepChosen(real step)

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

    Menu {
        id: snapMenu

        objectName: "snapMenu"
        title: qsTr("&Snap Step")

        Repeater {
            model: [0, 0.5, 1, 2, 5, 10]

            MenuItem {
                text: modelData === 0 ? qsTr("Off")
                                      : qsTr("%1 mm").arg(Number(modelData).toLocaleString(
                                                              Qt.locale(), "f", modelData % 1 ? 1 : 0))
                checkable: true
                checked: viewMenu.snapStep === modelData
                Accessible.name: text
                Accessible.description: qsTr("Moves and sizes snap to this step")

                onTriggered: viewMenu.snapStepChosen(modelData)
            }
        }
    }
}
