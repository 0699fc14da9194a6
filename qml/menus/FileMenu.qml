import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import ".."
import "../export"

// The File menu: every item hands its work to the document actions.
Menu {
    id: fileMenu

    property DocumentActions actions
    property ExportActions exportActions

    title: qsTr("&File")

    ShortcutMenuItem {
        Accessible.name: qsTr("New scene")
        Accessible.description: qsTr("Closes this scene and starts an empty one")

        action: Action {
            objectName: "newAction"
            text: qsTr("&New")
            shortcut: StandardKey.New
            onTriggered: fileMenu.actions.newScene()
        }
    }
    ShortcutMenuItem {
        Accessible.name: qsTr("Open scene")
        Accessible.description: qsTr("Opens a scene file")

        action: Action {
            objectName: "openAction"
            text: qsTr("&Open…")
            shortcut: StandardKey.Open
            onTriggered: fileMenu.actions.openFile()
        }
    }
    Menu {
        id: recentMenu

        objectName: "recentMenu"
        title: qsTr("Open &Recent")
        enabled: recentFiles.count > 0

        Instantiator {
            id: recentFiles

            model: fileMenu.actions.document.recentFiles
            delegate: MenuItem {
                required property string modelData
                required property int index

                text: "&%1 %2".arg(index + 1).arg(modelData.substring(modelData.lastIndexOf("/") + 1))
                Accessible.name: modelData.substring(modelData.lastIndexOf("/") + 1)
                Accessible.description: qsTr("Opens %1").arg(modelData)
                onTriggered: {
                    // The chosen file may ask first or take a while to open: the menus close now.
                    recentMenu.dismiss()
                    fileMenu.actions.openPath(modelData)
                }
            }

            onObjectAdded: (index, object) => recentMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => recentMenu.removeItem(object)
        }
    }
    ShortcutMenuItem {
        Accessible.name: qsTr("Save scene")
        Accessible.description: qsTr("Saves the scene to its file")

        action: Action {
            objectName: "saveAction"
            text: qsTr("&Save")
            shortcut: StandardKey.Save
            onTriggered: fileMenu.actions.save()
        }
    }
    ShortcutMenuItem {
        Accessible.name: qsTr("Save scene as")
        Accessible.description: qsTr("Saves the scene to a new file")

        action: Action {
            objectName: "saveAsAction"
            text: qsTr("Save &As…")
            // Spelt out: StandardKey.SaveAs has no keys on several Linux desktops.
            shortcut: "Ctrl+Shift+S"
            onTriggered: fileMenu.actions.saveAs()
        }
    }
    MenuSeparator {
    }
    MenuItem {
        Accessible.name: qsTr("Export")
        Accessible.description: qsTr("Writes the scene for 3D printing or other programs")

        action: Action {
            objectName: "exportAction"
            text: qsTr("&Export…")
            onTriggered: fileMenu.exportActions.openExport()
        }
    }
    MenuItem {
        Accessible.name: qsTr("Export picture")
        Accessible.description: qsTr("Writes a picture of the 3D view")

        action: Action {
            objectName: "exportPictureAction"
            text: qsTr("Export &Picture…")
            onTriggered: fileMenu.exportActions.openPicture()
        }
    }
    MenuSeparator {
    }
    ShortcutMenuItem {
        Accessible.name: qsTr("Quit")
        Accessible.description: qsTr("Closes Blockwerk")

        action: Action {
            objectName: "quitAction"
            text: qsTr("&Quit")
            shortcut: StandardKey.Quit
            onTriggered: fileMenu.actions.quit()
        }
    }
}
