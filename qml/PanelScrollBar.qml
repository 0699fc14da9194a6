import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Templates 2.15 as T

// The style's scroll bar, whose fade-out waits with a still animation of its opacity rather than a
// pause. Qt stops its animation driver on the spot while only pauses run; a pause that starts as
// the last other animation ends (a deleted object's shrink, which hides the object's panels and
// with them the column's bar) leaves that animation's queued stop to find the driver stopped, and
// Qt then warns "stopAnimationDriver: driver is not running".
ScrollBar {
    id: control

    contentItem: Rectangle {
        implicitWidth: control.interactive ? 6 : 2
        implicitHeight: control.interactive ? 6 : 2

        radius: width / 2
        color: control.pressed ? control.palette.dark : control.palette.mid
        opacity: 0.0

        states: State {
            name: "active"
            when: control.policy === T.ScrollBar.AlwaysOn || (control.active && control.size < 1.0)
            PropertyChanges { target: control.contentItem; opacity: 0.75 }
        }

        transitions: Transition {
            from: "active"
            SequentialAnimation {
                NumberAnimation {
                    target: control.contentItem
                    property: "opacity"
                    to: 0.75
                    duration: 450
                }
                NumberAnimation {
                    target: control.contentItem
                    property: "opacity"
                    to: 0.0
                    duration: 200
                }
            }
        }
    }
}
