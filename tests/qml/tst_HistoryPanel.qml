import QtQuick 2.15
import QtTest 1.15
import blockwerk.testing 1.0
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
        id: stepsComponent

        NamedSteps {
        }
    }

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

    // A panel over steps of these names, the first `done` of them done.
    function panelOver(names, done) {
        const steps = createTemporaryObject(stepsComponent, testCase)
        for (const name of names)
            steps.push(name)
        steps.setIndex(done)
        const panel = createTemporaryObject(panelComponent, testCase, { steps: steps.model })
        waitForRendering(panel)
        return { steps: steps, panel: panel }
    }

    function rows(panel) {
        return Helpers.findItems(panel, (item) => item.highlighted !== undefined
                                                  && item.undone !== undefined)
                .sort((a, b) => a.index - b.index)
    }

    function row(panel, index) {
        return rows(panel).find((item) => item.index === index)
    }

    // Whether the row shows whole inside the list.
    function shows(panel, index) {
        const list = Helpers.findItem(panel, (item) => item.objectName === "historyList")
        const item = row(panel, index)
        if (!item)
            return false
        const top = item.mapToItem(list, 0, 0).y
        return top >= -0.5 && top + item.height <= list.height + 0.5
    }

    function stepNames(count) {
        let names = []
        for (let i = 1; i <= count; ++i)
            names.push("Move Cuboid " + i)
        return names
    }

    function test_rowsMarkTheCurrentStepAndChooseSteps() {
        const made = panelOver(["Paint Cuboid", "Move Cuboid", "Delete Cuboid"], 2)
        const panel = made.panel
        const spy = createTemporaryObject(spyComponent, testCase, { target: panel })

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
        made.steps.setIndex(0)
        all = rows(panel)
        compare(all.map((row) => row.highlighted), [true, false, false, false])
        compare(all.map((row) => row.opacity < 1), [false, true, true, true])
    }

    function test_anEmptyHistoryShowsOnlyTheEmptyScene() {
        const panel = panelOver([], 0).panel
        const all = rows(panel)
        compare(all.map((row) => row.text), ["Empty scene"])
        verify(all[0].highlighted)
    }

    // An undo changes two rows' marks: the others stay the rows they were, and the list where
    // the user left it while the current step still shows.
    function test_undoKeepsTheRowsAndThePlace() {
        const made = panelOver(stepNames(40), 40)
        const panel = made.panel
        verify(shows(panel, 40))
        const before = rows(panel)
        const list = Helpers.findItem(panel, (item) => item.objectName === "historyList")
        const contentY = list.contentY

        made.steps.undo()

        const after = rows(panel)
        compare(after.length, before.length)
        for (let i = 0; i < after.length; ++i)
            verify(after[i] === before[i], "row " + before[i].index + " was made again")
        compare(list.contentY, contentY)
        verify(row(panel, 39).highlighted)
        verify(row(panel, 40).opacity < 1)
    }

    function test_theListFollowsTheCurrentStep_data() {
        return [
            { tag: "back to the start", action: (steps) => steps.setIndex(0), shown: 0 },
            { tag: "forward to the end", action: (steps) => steps.setIndex(40), shown: 40 },
            { tag: "a new step", action: (steps) => steps.push("Turn Cuboid"), shown: 21 },
            { tag: "a new step after undoing all",
              action: (steps) => { steps.setIndex(0); steps.push("Turn Cuboid") }, shown: 1 },
        ]
    }

    function test_theListFollowsTheCurrentStep(data) {
        const made = panelOver(stepNames(40), 20)
        verify(shows(made.panel, 20))

        data.action(made.steps)

        tryVerify(() => shows(made.panel, data.shown))
        verify(row(made.panel, data.shown).highlighted)
    }
}
