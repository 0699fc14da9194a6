import QtQuick 2.15
import QtQuick.Controls 2.15

// What the window shows besides the scene.
Menu {
    id: viewMenu

    property alias objectListShown: objectListAction.checked
    // The snap step in mm; 0 is off.
    property real snapStep: 1

    // The camera's lens is orthographic.
    property alias orthographic: orthographicAction.checked

    signal snapStepChosen(real step)
    signal fitAllRequested()
    signal resetViewRequested()
    // front, back, left, right, top or bottom
    signal axisViewRequested(string name)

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

    MenuSeparator {
    }
    // F and Home are the scene's keys, not shortcuts: a text field keeps them.
    ShortcutMenuItem {
        objectName: "fitAllMenuItem"
        sceneKey: "F"
        Accessible.name: qsTr("Fit all")
        Accessible.description: qsTr("Frames every object, or the plate when there is none")

        action: Action {
            text: qsTr("&Fit All")
            onTriggered: viewMenu.fitAllRequested()
        }
    }
    ShortcutMenuItem {
        objectName: "resetViewMenuItem"
        sceneKey: qsTr("Home")
        Accessible.name: qsTr("Reset view")
        Accessible.description: qsTr("Puts the camera back where it started")

        action: Action {
            text: qsTr("&Reset View")
            onTriggered: viewMenu.resetViewRequested()
        }
    }
    Menu {
        title: qsTr("&Look From")

        Repeater {
            model: [
                { name: "front", text: qsTr("&Front") }, { name: "back", text: qsTr("&Back") },
                { name: "left", text: qsTr("&Left") }, { name: "right", text: qsTr("&Right") },
                { name: "top", text: qsTr("&Top") }, { name: "bottom", text: qsTr("B&ottom") }
            ]

            MenuItem {
                text: modelData.text
                Accessible.name: text
                Accessible.description: qsTr("Looks at the scene along one of its axes")

                onTriggered: viewMenu.axisViewRequested(modelData.name)
            }
        }
    }
    MenuItem {
        objectName: "orthographicMenuItem"
        Accessible.name: qsTr("Orthographic")
        Accessible.description: qsTr("Shows the scene without perspective, as a drawing does")

        action: Action {
            id: orthographicAction

            text: qsTr("&Orthographic")
            checkable: true
        }
    }
    MenuSeparator {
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
