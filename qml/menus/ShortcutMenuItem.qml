import QtQuick 2.15
import QtQuick.Controls 2.15
import ferrowind.shortcuts 1.0

// A menu item that shows its action's shortcut at its right edge, as desktop menus do, so that
// the keys can be learnt from the menus.
MenuItem {
    id: menuItem

    // A key that the scene takes rather than a shortcut (one a text field must keep), shown all
    // the same.
    property string sceneKey: ""
    readonly property string shortcutText: sceneKey !== "" ? sceneKey
                                           : action ? ShortcutText.nativeText(action.shortcut) : ""

    rightPadding: padding + (shortcutText ? shortcutLabel.implicitWidth + 6 * spacing : 0)

    Label {
        id: shortcutLabel

        anchors.right: parent.right
        anchors.rightMargin: menuItem.padding + 2 * menuItem.spacing
        anchors.verticalCenter: parent.verticalCenter
        text: menuItem.shortcutText
        font: menuItem.font
        color: menuItem.palette.windowText
        opacity: menuItem.enabled ? 0.65 : 0.3
    }
}
