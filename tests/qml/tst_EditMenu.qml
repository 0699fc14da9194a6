import QtQuick 2.15
import QtTest 1.15
import "../../qml/menus"

TestCase {
    id: testCase

    name: "EditMenu"
    width: 800
    height: 600
    visible: true
    when: windowShown

    Component {
        id: menuComponent

        EditMenu {
            canUndo: true
            canRedo: true
        }
    }

    function openMenu(undoText, redoText) {
        const menu = createTemporaryObject(menuComponent, testCase,
                                           { undoText: undoText, redoText: redoText })
        verify(menu)
        menu.open()
        tryCompare(menu, "opened", true)
        return menu
    }

    // What an item's label shows, without the mnemonic's mark.
    function shown(item) {
        return item.text.replace("&", "")
    }

    function test_itemsAreAsWideAsTheirText_data() {
        return [
            { tag: "short", undo: "Move Cuboid", redo: "Turn Text" },
            { tag: "longer", undo: "Reshape Cylinder", redo: "Move Curve Point" },
            { tag: "a colour", undo: "Recolour Torus", redo: "Paint Sphere" }
        ]
    }

    function test_itemsAreAsWideAsTheirText(data) {
        const menu = openMenu(data.undo, data.redo)
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            if (!item || item.text === undefined)
                continue
            // The whole label fits: nothing of it is cut.
            verify(item.implicitWidth <= item.width + 0.5,
                   "%1: %2 in %3".arg(shown(item)).arg(item.implicitWidth).arg(item.width))
        }
        compare(shown(menu.itemAt(0)), "Undo \"%1\"".arg(data.undo))
        compare(shown(menu.itemAt(1)), "Redo \"%1\"".arg(data.redo))
    }

    function test_aLongNameIsElidedInItsMiddle() {
        const name = "Edit Text " + "Blockwerk name plate for the garden gate ".repeat(6) + "END"
        const menu = openMenu(name, "Move Cuboid")
        verify(menu.width <= menu.maxWidth + 0.5)
        const undo = menu.itemAt(0)
        verify(undo.implicitWidth <= undo.width + 0.5)
        const text = shown(undo)
        verify(text.startsWith("Undo \"Edit Text"), text)
        verify(text.endsWith("END\""), text)
        verify(text.indexOf("…") > 0, text)
        // The other item keeps its whole name.
        compare(shown(menu.itemAt(1)), "Redo \"Move Cuboid\"")
    }
}
