import QtQuick 2.15
import QtQuick.Controls 2.15

// The scene's objects by kind and number in list order, the selected ones marked; a click or the
// keys Up, Down, Home, End, Enter and Space choose one, and Shift or Ctrl with a click adds one
// to the selection or takes it out. A group opens with its arrow or the Right key to show its
// members, one level in, each of which is chosen and edited on its own; Left closes it. The way
// into the scene without a pointer.
Rectangle {
    id: rootRectangle

    property alias model: objectList.model
    property alias list: objectList

    // The row the user chose, with the keyboard modifiers held; the scene decides whether it
    // becomes the selection.
    signal objectChosen(int row, int modifiers)

    color: "#a0a080"
    border.width: 1
    border.color: Qt.darker(color)
    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Object list")

    // The 3D view lies below: clicks and turns of the wheel on the panel end here.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => { wheel.accepted = true; }
    }

    Label {
        id: titleLabel

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: 6
        text: qsTr("Objects")
        font.bold: true
        Accessible.ignored: true
    }

    ListView {
        id: objectList

        function choose(row, modifiers) {
            if (row >= 0 && row < count)
                rootRectangle.objectChosen(row, modifiers === undefined ? Qt.NoModifier : modifiers);
        }

        objectName: "objectList"
        anchors.top: titleLabel.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 4
        clip: true
        activeFocusOnTab: true
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: PanelScrollBar {}
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Objects")
        Accessible.description: qsTr("The objects of the scene in the order they were painted; choosing one selects it")

        Keys.onUpPressed: choose(currentIndex < 0 ? 0 : currentIndex - 1)
        Keys.onDownPressed: choose(currentIndex + 1)
        // On a row that is no group the keys go on to the scene, which nudges the selection.
        Keys.onRightPressed: (event) => { event.accepted = model.setExpanded(currentIndex, true); }
        Keys.onLeftPressed: (event) => { event.accepted = model.setExpanded(currentIndex, false); }
        Keys.onPressed: (event) => {
            switch (event.key) {
            case Qt.Key_Home:
                choose(0);
                break;
            case Qt.Key_End:
                choose(count - 1);
                break;
            case Qt.Key_Return:
            case Qt.Key_Enter:
            case Qt.Key_Space:
                choose(Math.max(currentIndex, 0));
                break;
            default:
                return;
            }
            event.accepted = true;
        }

        // The current row is the selection's, also after the rows were read anew.
        Connections {
            target: objectList.model
            ignoreUnknownSignals: true

            function onSelectedRowChanged() {
                objectList.currentIndex = objectList.model.selectedRow;
            }
            function onModelReset() {
                objectList.currentIndex = objectList.model.selectedRow;
            }
        }

        delegate: ItemDelegate {
            id: objectDelegate

            objectName: "objectRow" + index
            width: objectList.width
            text: model.name
            highlighted: model.selected
            // The list holds the focus; its rows are chosen through it.
            focusPolicy: Qt.NoFocus
            Accessible.name: model.name
            Accessible.description: (model.selected ? qsTr("Selected") : qsTr("Press to select"))
                                    + (!model.expandable ? "" : model.expanded
                                                               ? qsTr("; Left closes the group")
                                                               : qsTr("; Right shows its members"))
            Accessible.selectable: true
            Accessible.selected: model.selected

            background: Rectangle {
                color: objectDelegate.highlighted ? "#505050"
                                                  : objectDelegate.hovered ? "#a0a0a0" : "transparent"
                border.width: objectDelegate.ListView.isCurrentItem && objectList.activeFocus ? 2 : 0
                border.color: "#ffcc00"
            }
            // Members stand one step in from their group; a group has an arrow that opens it.
            leftPadding: 4 + model.depth * 14
            contentItem: Item {
                implicitWidth: expander.width + nameLabel.implicitWidth
                implicitHeight: nameLabel.implicitHeight

                Label {
                    id: expander

                    objectName: "expander"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: 14
                    text: !model.expandable ? "" : model.expanded ? "\u25be" : "\u25b8"
                    color: objectDelegate.highlighted ? "#ffffff" : "#000000"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    Accessible.ignored: true

                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -2
                        enabled: model.expandable

                        onClicked: objectList.model.setExpanded(index, !model.expanded)
                    }
                }
                Label {
                    id: nameLabel

                    anchors.left: expander.right
                    anchors.leftMargin: 2
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: objectDelegate.text
                    color: objectDelegate.highlighted ? "#ffffff" : "#000000"
                    elide: Text.ElideRight
                }
            }

            // A delegate's click carries no modifiers: -1 has the model take those of the click.
            onClicked: objectList.choose(index, -1)
        }
    }

    Label {
        anchors.centerIn: objectList
        visible: objectList.count === 0
        text: qsTr("Nothing painted yet")
        opacity: 0.7
    }

    // Where the focus is when the list has it: a frame round the whole list.
    Rectangle {
        anchors.fill: objectList
        anchors.margins: -2
        color: "transparent"
        border.width: 2
        border.color: "#ffcc00"
        visible: objectList.activeFocus
    }
}
