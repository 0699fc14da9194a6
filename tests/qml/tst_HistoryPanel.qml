import QtQuick 2.15
import QtTest 1.15
import "../../qml"
import "helpers.js" as Helpers

TestCase {
    id: testCase

    name: "HistoryPanel"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: panelComponent

        HistoryPanel {
        }
    }

    Component {
        id: spyComponent

        SignalSpy {
            signalName: "stepChosen"
        }
    }

    function rows(panel) {
        return Helpers.findItems(panel, (item) => item.highlighted !== undefined
                                                  && item.modelData !== undefined)
                .sort((a, b) => a.index - b.index)
    }

    function test_rowsMarkTheCurrentStepAndChooseSteps() {
        const panel = createTemporaryObject(panelComponent, testCase, {
            stepNames: ["Paint Cuboid", "Move Cuboid", "Delete Cuboid"],
            currentIndex: 2
        })
        const spy = createTemporaryObject(spyComponent, testCase, { target: panel })
        waitForRendering(panel)

        // The scene before any step heads the list; the current step alone is marked, and the
        // steps a redo would bring back are faded.
        let all = rows(panel)
        compare(all.map((row) => row.text),
                ["Empty scene", "Paint Cuboid", "Move Cuboid", "Delete Cuboid"])
        compare(all.map((row) => row.highlighted), [false, false, true, false])
        verify(all[3].opacity < 1)
        compare(all[1].opacity, 1)

        mouseClick(all[0])
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 0)
        mouseClick(all[3])
        compare(spy.signalArguments[1][0], 3)

        // The panel only reports the choice; the mark moves when the history says so.
        compare(rows(panel)[2].highlighted, true)
        panel.currentIndex = 0
        all = rows(panel)
        compare(all.map((row) => row.highlighted), [true, false, false, false])
    }

    function test_anEmptyHistoryShowsOnlyTheEmptyScene() {
        const panel = createTemporaryObject(panelComponent, testCase)
        waitForRendering(panel)
        const all = rows(panel)
        compare(all.map((row) => row.text), ["Empty scene"])
        verify(all[0].highlighted)
    }
}
