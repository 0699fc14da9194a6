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

    Action {
        objectName: "newAction"
        text: qsTr("&New")
        shortcut: StandardKey.New
        onTriggered: fileMenu.actions.newScene()
    }
    Action {
        objectName: "openAction"
        text: qsTr("&Open…")
        shortcut: StandardKey.Open
        onTriggered: fileMenu.actions.openFile()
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
                onTriggered: fileMenu.actions.openPath(modelData)
            }

            onObjectAdded: (index, object) => recentMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => recentMenu.removeItem(object)
        }
    }
    Action {
        objectName: "saveAction"
        text: qsTr("&Save")
        shortcut: StandardKey.Save
        onTriggered: fileMenu.actions.save()
    }
    Action {
        objectName: "saveAsAction"
        text: qsTr("Save &As…")
        shortcut: StandardKey.SaveAs
        onTriggered: fileMenu.actions.saveAs()
    }
    MenuSeparator {
    }
    Action {
        objectName: "exportAction"
        text: qsTr("&Export…")
        onTriggered: fileMenu.exportActions.openExport()
    }
    Action {
        objectName: "exportPictureAction"
        text: qsTr("Export &Picture…")
        onTriggered: fileMenu.exportActions.openPicture()
    }
    MenuSeparator {
    }
    Action {
        objectName: "quitAction"
        text: qsTr("&Quit")
        shortcut: StandardKey.Quit
        onTriggered: fileMenu.actions.quit()
    }
}
