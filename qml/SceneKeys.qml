import QtQuick 2.15

// The keys that act on the scene. They arrive here when the focused control leaves them
// unhandled, so the object list keeps its Up and Down and a text field every key; a field lets go
// of the keys with Enter or Escape.
QtObject {
    id: sceneKeys

    // Position steps of the arrow and page keys, and with Shift.
    readonly property real fineStep: 0.1
    readonly property real coarseStep: 1
    // What the help lists: the keys as written on them and what they do, in this order.
    readonly property var descriptions: [
        { keys: qsTr("Escape"), action: qsTr("Clear the selection") },
        { keys: qsTr("Shift+click, Ctrl+click"),
            action: qsTr("Add an object to the selection or take it out, in the view and in the object list") },
        { keys: qsTr("Drag on the empty plate"),
            action: qsTr("With the select tool: select the objects inside the rectangle") },
        { keys: qsTr("Ctrl+A, Ctrl+D"), action: qsTr("Select all objects; duplicate the selection") },
        { keys: qsTr("Ctrl+C, Ctrl+X, Ctrl+V"), action: qsTr("Copy, cut and paste the selection") },
        { keys: qsTr("Ctrl+G, Ctrl+Shift+G"), action: qsTr("Group the selection; ungroup it") },
        { keys: qsTr("Delete, Backspace"), action: qsTr("Delete the selected objects") },
        { keys: qsTr("1 to 9"),
            action: qsTr("Choose a tool, in the grid's order: select, delete, cuboid, sphere, cone, cylinder, torus, text, curve") },
        { keys: qsTr("Left, Right"),
            action: qsTr("Move the selected object along X by the snap step; with Shift by ten steps") },
        { keys: qsTr("Up, Down"),
            action: qsTr("Move the selected object along Y by the snap step; with Shift by ten steps") },
        { keys: qsTr("Page Up, Page Down"),
            action: qsTr("Move the selected object along Z by the snap step; with Shift by ten steps") },
        { keys: qsTr("D"),
            action: qsTr("Drop the selected object onto the object or the plate below it") },
        { keys: qsTr("H"), action: qsTr("Make the selected object a hole, or solid again") },
        { keys: qsTr("F"), action: qsTr("Frame every object, or the plate when there is none") },
        { keys: qsTr("Home"), action: qsTr("Put the camera back where it started") },
        { keys: qsTr("Ctrl+L"), action: qsTr("Show or hide the object list") },
        { keys: qsTr("Up, Down, Home, End"),
            action: qsTr("In the object list: select the previous, next, first or last object") },
        { keys: qsTr("Tab, Shift+Tab"), action: qsTr("Move the focus to the next or previous control") },
        { keys: qsTr("Space"), action: qsTr("Press the focused button") },
        { keys: qsTr("Alt+V, Alt+H"),
            action: qsTr("Open the View or the Help menu; Down and Return choose in it") }
    ]

    // Tools by their place in the grid, 0 for the first.
    signal toolChosen(int index)
    signal deleteRequested()
    signal deselectRequested()
    // repeated: the key is held and this is one of its repeats, not a new press.
    signal nudgeRequested(vector3d step, bool repeated)
    // Lower the selection onto what is below it.
    signal dropRequested()
    signal holeToggleRequested()
    signal fitAllRequested()
    signal resetViewRequested()

    // Whether the item takes typed text, and with it the keys that edit text.
    function isTextField(item) {
        return item !== null && item !== undefined && ("cursorPosition" in item)
    }

    // Acts on a key the focused item left unhandled; accepts the event when it acted.
    function handle(event, focusItem) {
        if (event.key === Qt.Key_Escape) {
            deselectRequested();
            event.accepted = true;
            return;
        }
        if (isTextField(focusItem))
            return;
        const modifiers = event.modifiers & ~(Qt.KeypadModifier | Qt.ShiftModifier);
        if (modifiers !== Qt.NoModifier)
            return;
        const step = (event.modifiers & Qt.ShiftModifier) ? coarseStep : fineStep;
        const repeated = event.isAutoRepeat;
        switch (event.key) {
        case Qt.Key_Delete:
        case Qt.Key_Backspace:
            deleteRequested();
            break;
        case Qt.Key_Left:
            nudgeRequested(Qt.vector3d(-step, 0, 0), repeated);
            break;
        case Qt.Key_Right:
            nudgeRequested(Qt.vector3d(step, 0, 0), repeated);
            break;
        case Qt.Key_Down:
            nudgeRequested(Qt.vector3d(0, -step, 0), repeated);
            break;
        case Qt.Key_Up:
            nudgeRequested(Qt.vector3d(0, step, 0), repeated);
            break;
        case Qt.Key_PageDown:
            nudgeRequested(Qt.vector3d(0, 0, -step), repeated);
            break;
        case Qt.Key_PageUp:
            nudgeRequested(Qt.vector3d(0, 0, step), repeated);
            break;
        case Qt.Key_D:
            if (!(event.modifiers & Qt.ShiftModifier))
                dropRequested();
            break;
        case Qt.Key_H:
            if (event.modifiers & Qt.ShiftModifier)
                return;
            // A held key switches once, not back and forth.
            if (!repeated)
                holeToggleRequested();
            break;
        case Qt.Key_F:
            if (!(event.modifiers & Qt.ShiftModifier))
                fitAllRequested();
            break;
        case Qt.Key_Home:
            resetViewRequested();
            break;
        default:
            // Shift with a digit types a sign on most layouts: only the bare digits choose.
            if (event.key >= Qt.Key_1 && event.key <= Qt.Key_9
                    && !(event.modifiers & Qt.ShiftModifier)) {
                toolChosen(event.key - Qt.Key_1);
                break;
            }
            return;
        }
        event.accepted = true;
    }
}
