import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Qt.labs.settings 1.1
import "../qml/objects"
import "../qml/menus"
import "../qml/export"
import "../qml/view"
import ferrowind.paintEntity 1.0
import ferrowind.paintObject 1.0
import ferrowind.sceneDocument 1.0
import ferrowind.sceneHistory 1.0
import ferrowind.selection 1.0
import ferrowind.solids 1.0
import ferrowind.units 1.0

ApplicationWindow {
    id: window

    width: Screen.width * 3 / 4
    height: Screen.height * 3 / 4
    visible: true
    title: sceneDocument.windowTitle
    color: "#505050"

    // The scene in the view, which every document and panel edits through the history.
    readonly property PaintEntity paintEntity: sceneView.scene
    // The selected object, null also while the view has no scene (at start and at the end).
    readonly property PaintObject selectedObject: paintEntity !== null ? paintEntity.activePaintObject : null
    // True while the position field is being told where the object is: that echo is no move.
    // Without it, an object whose shown position and translation do not map onto each other
    // exactly (a group's centre from its members' box) would move a little on every echo and
    // echo again, without end.
    property bool showingSelectionPosition: false

    // Chooses a tool as a click on its button in the grid does.
    function chooseTool(tool) {
        const button = findToolButton(toolPanel, tool);
        if (button !== null && !button.checked)
            button.toggle();
    }

    // The selected object becomes a hole, or solid again, as one step.
    function toggleHole() {
        const object = window.selectedObject;
        if (object !== null)
            sceneHistory.setHole(object, !object.hole);
    }

    function hideObjectControls() {
        for (let i = 0; i < objectsPanels.children.length; ++i) {
            if (objectsPanels.children[i].visible)
                objectsPanels.children[i].visible = false;
        }
        transformPanel.visible = false;
        extrudedTextPanel.visible = false;
        commonObjectPanel.visible = false;
    }

    // The selected object's shape values as the shape panel shows them: lengths in mm, a text's
    // scale as it is. Each slider spans a sensible range, in scene units.
    function shapeControls(object) {
        const values = object.parameters;
        const plate = sceneView.plate;
        const length = (text, min, max, i) => ({ text: text, sliderMin: Units.toMm(min),
                                                 sliderMax: Units.toMm(max),
                                                 sliderCurrent: Units.toMm(values[i]) });
        switch (object.type) {
        case PaintObject.Type.Cuboid:
            return [length(qsTr("X extent (mm)"), 0.1, plate.xExtent, 0),
                    length(qsTr("Y extent (mm)"), 0.1, plate.yExtent, 1),
                    length(qsTr("Z extent (mm)"), 0.1, 10, 2)];
        case PaintObject.Type.Cone:
            return [length(qsTr("Length (mm)"), 0.1, 10, 0),
                    length(qsTr("Bottom radius (mm)"), 0.1, 10, 1),
                    length(qsTr("Top radius (mm)"), 0.1, 8, 2)];
        case PaintObject.Type.Sphere:
            return [length(qsTr("Radius (mm)"), 0.1, 10, 0)];
        case PaintObject.Type.Cylinder:
            return [length(qsTr("Length (mm)"), 0.1, 10, 0),
                    length(qsTr("Radius (mm)"), 0.1, 10, 1)];
        case PaintObject.Type.Torus:
            return [length(qsTr("Minor radius (mm)"), 0.1, 1, 0),
                    length(qsTr("Radius (mm)"), 0.1, 10, 1)];
        case PaintObject.Type.ExtrudedText:
            return [{ text: qsTr("Scale"), sliderMin: 0.1, sliderMax: 5,
                      sliderCurrent: values[0] }];
        default:
            return [];
        }
    }

    // The shape panel's values (mm, or a text's scale) to the selected object.
    function reshapeSelection(shown) {
        const object = paintEntity.activePaintObject;
        if (object === null)
            return;
        const scaled = object.type === PaintObject.Type.ExtrudedText;
        const values = [];
        for (let i = 0; i < shown.length; ++i)
            values.push(scaled ? shown[i] : Units.toUnits(shown[i]));
        sceneHistory.reshapeObject(object, values);
    }

    // The move bar's or a typed position (mm) to the selected object, along the bar's axis
    // alone: the other two stay as the object reads now, which a turn or a reshape since the
    // selection may have changed.
    function moveSelectionAlong(mode, shown) {
        const object = paintEntity.activePaintObject;
        if (object === null || showingSelectionPosition)
            return;
        // Several objects each come to show the value, also where the field was blank.
        if (paintEntity.selectionCount > 1) {
            if (mode <= TransformPanel.Mode.ZMove) {
                const values = [shown.x, shown.y, shown.z];
                sceneHistory.placeSelectionAlong(mode, values[mode]);
            }
            return;
        }
        const now = Units.shownPosition(object);
        let wanted;
        switch (mode) {
        case TransformPanel.Mode.XMove:
            wanted = Qt.vector3d(shown.x, now.y, now.z);
            break;
        case TransformPanel.Mode.YMove:
            wanted = Qt.vector3d(now.x, shown.y, now.z);
            break;
        case TransformPanel.Mode.ZMove:
            wanted = Qt.vector3d(now.x, now.y, shown.z);
            break;
        default:
            return;
        }
        sceneHistory.moveObject(object, Units.translationFor(object, wanted));
    }

    // Lowers the selected object onto what is below it: one step.
    function dropSelection() {
        const object = paintEntity.activePaintObject;
        if (object === null)
            return;
        sceneHistory.dropObject(object);
        sceneView.framePacer.wake();
    }

    // The move bar and the position field take up where the selected object is now.
    function showSelectionPosition() {
        const object = paintEntity ? paintEntity.activePaintObject : null;
        if (object === null)
            return;
        showingSelectionPosition = true;
        transformPanel.initialPosition = Units.shownPosition(object);
        showingSelectionPosition = false;
        showSelectionDifferences();
    }

    // The fields whose value the selected objects do not share stay blank.
    function showSelectionDifferences() {
        const several = paintEntity !== null && paintEntity.selectionCount > 1;
        const differing = several ? Units.selectionDifferences(paintEntity) : null;
        const none = [false, false, false];
        transformPanel.blankPosition = differing ? differing.position : none;
        transformPanel.blankAngle = differing ? differing.angle : none;
        commonObjectPanel.blankValues = differing ? differing.shape : [];
        colorPanel.mixed = differing ? differing.color : false;
        if (!colorPanel.mixed && paintEntity !== null && paintEntity.activePaintObject !== null)
            colorPanel.setCurrentItem(paintEntity.activePaintObject.color);
    }

    function findToolButton(item, tool) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            if (child.checkable === true && child.type === tool)
                return child;
            const found = findToolButton(child, tool);
            if (found !== null)
                return found;
        }
        return null;
    }

    // A field that lets go of the keyboard (Enter, Escape) leaves the focus to the column or the
    // window around it, which are no controls: the scene takes it, so that the next keys choose
    // tools and nudge again.
    onActiveFocusItemChanged: {
        if (activeFocusItem !== null && (activeFocusItem === objectScroll
                                         || activeFocusItem === contentItem
                                         || activeFocusItem === contentItem.parent))
            sceneView.scene3D.forceActiveFocus();
    }

    onClosing: (close) => {
        if (!documentActions.mayClose()) {
            close.accepted = false;
            return;
        }
        // Tear the scene down while the engine that created it is still alive; a large one is
        // left to the end of the process, which Qt 3D would keep for minutes taking it apart.
        if (!sceneDocument.endsWithoutTeardown())
            paintEntity.destroy();
    }

    // Every edit of the scene goes through here and becomes a step that undo takes back.
    SceneHistory {
        id: sceneHistory

        objectName: "sceneHistory"
        scene: paintEntity
    }

    menuBar: MenuBar {
        FileMenu {
            actions: documentActions
            exportActions: exportActions
        }
        EditMenu {
            id: editMenu

            objectName: "editMenu"
            canUndo: sceneHistory.canUndo
            canRedo: sceneHistory.canRedo
            undoText: sceneHistory.undoText
            redoText: sceneHistory.redoText

            canDrop: window.selectedObject !== null
            // The scene goes first when the window closes.
            hasSelection: paintEntity ? paintEntity.selectionCount > 0 : false
            hasObjects: paintEntity ? paintEntity.objectCount > 0 : false

            holeAvailable: window.selectedObject !== null
            hole: window.selectedObject !== null && window.selectedObject.hole

            onUndoRequested: sceneHistory.undo()
            onRedoRequested: sceneHistory.redo()
            onDropRequested: window.dropSelection()
            onHoleToggleRequested: window.toggleHole()
            onCutRequested: sceneClipboard.cut()
            onCopyRequested: sceneClipboard.copy()
            onPasteRequested: sceneClipboard.paste()
            onDuplicateRequested: sceneHistory.duplicateSelection()
            onSelectAllRequested: {
                window.chooseTool(PaintEntity.ToolType.Select);
                paintEntity.selectAll();
            }
        }
        ArrangeMenu {
            id: arrangeMenu

            objectName: "arrangeMenu"
            selectionCount: paintEntity ? paintEntity.selectionCount : 0
            groupSelected: paintEntity ? paintEntity.groupSelected : false

            onGroupRequested: sceneHistory.groupSelection()
            onUngroupRequested: sceneHistory.ungroupSelection()
            onAlignRequested: (alignment) => sceneHistory.alignSelection(alignment)
            onDistributeRequested: (axis) => sceneHistory.distributeSelection(axis)
            onMirrorRequested: (axis) => sceneHistory.mirrorSelection(axis)
        }
        ViewMenu {
            id: viewMenu

            snapStep: viewSettings.snapStep

            onSnapStepChosen: (step) => viewSettings.snapStep = step
            onFitAllRequested: sceneView.fitAll()
            onResetViewRequested: sceneView.showFrontView()
            onAxisViewRequested: (name) => sceneView.showAxisView(name)
        }
        HelpMenu {
            onKeyboardShortcutsRequested: shortcutsDialog.open()
        }
    }

    // Kept between runs.
    Settings {
        id: viewSettings

        // The step, in mm, that drags, nudges and new objects' press points snap to; 0 is off.
        property real snapStep: 1

        category: "view"
    }

    // Copy and paste through the system clipboard; what cannot be pasted is said under the view.
    SceneClipboard {
        id: sceneClipboard

        objectName: "sceneClipboard"
        history: sceneHistory

        onFailed: (message) => gestureHints.showMessage(message)
    }

    SceneDocument {
        id: sceneDocument

        objectName: "sceneDocument"
        scene: paintEntity
        history: sceneHistory

        // A new or opened scene is seen from the start.
        onReplaced: sceneView.resetCamera()
    }

    DocumentActions {
        id: documentActions

        objectName: "documentActions"
        document: sceneDocument
    }

    ExportActions {
        id: exportActions

        objectName: "exportActions"
        scene: paintEntity
        document: sceneDocument
        view: sceneView.scene3D
        pictureRender: sceneView.pictureRender
        background: paintBlock.color
    }

    SceneKeys {
        id: sceneKeys

        onToolChosen: (index) => window.chooseTool(index)
        onDeleteRequested: sceneHistory.deleteSelection()
        onDeselectRequested: paintEntity.clearSelection()
        onDropRequested: window.dropSelection()
        onHoleToggleRequested: window.toggleHole()
        onFitAllRequested: sceneView.fitAll()
        onResetViewRequested: sceneView.showFrontView()
        onNudgeRequested: (step, repeated) => {
            const object = paintEntity.activePaintObject;
            if (object === null)
                return;
            // A step of the keys is one snap step (0.1 mm with snapping off).
            const snap = viewSettings.snapStep > 0 ? viewSettings.snapStep : 0.1;
            sceneHistory.nudgeSelection(step.times(Units.toUnits(snap) / sceneKeys.fineStep),
                                        repeated);
            window.showSelectionPosition();
        }
    }

    // Groups that hold holes are drawn as their cut; the line under the view says why one is not.
    GroupCuts {
        id: groupCuts

        objectName: "groupCuts"
        scene: paintEntity

        onProblemChanged: {
            if (problem !== "")
                gestureHints.showMessage(problem);
        }
    }

    ObjectListModel {
        id: objectListModel

        scene: paintEntity
    }

    KeyboardShortcutsDialog {
        id: shortcutsDialog

        shortcuts: sceneKeys.descriptions
    }

    GridLayout {
        id: mainLayout

        component GridRectangle: Rectangle {
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.preferredWidth: Layout.columnSpan
            Layout.preferredHeight: Layout.rowSpan
            color: "#808080"
            border.width: 1
            border.color: Qt.darker(color)
        }

        anchors.fill: parent
        rows: 12
        columns: 6
        flow: GridLayout.TopToBottom

        // Keys that no control took act on the scene.
        Keys.onPressed: (event) => sceneKeys.handle(event, window.activeFocusItem)

        GridRectangle {
            id: objectBlock

            Layout.row: 0
            Layout.column: 0
            Layout.rowSpan: 12
            Layout.columnSpan: 1
            // A sixth of the window, but never so narrow that the panels' names must be cut.
            Layout.fillWidth: false
            Layout.preferredWidth: Math.max(216, (window.width - mainLayout.columnSpacing) / 6)

            ScrollView {
                id: objectScroll

                objectName: "objectScroll"
                anchors.fill: parent
                clip: true
                contentWidth: availableWidth
                // Only what shows counts: hidden panels lie below the shown ones.
                contentHeight: Math.max(
                                   colorPanel.y + colorPanel.height,
                                   alignPanel.visible ? alignPanel.y + alignPanel.height : 0,
                                   transformPanel.visible ? transformPanel.y + transformPanel.height : 0,
                                   commonObjectPanel.visible
                                   ? objectsPanels.y + commonObjectPanel.y + commonObjectPanel.height : 0,
                                   extrudedTextPanel.visible
                                   ? objectsPanels.y + extrudedTextPanel.y + extrudedTextPanel.height : 0)
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                ScrollBar.vertical: PanelScrollBar {
                    parent: objectScroll
                    x: objectScroll.mirrored ? 0 : objectScroll.width - width
                    y: objectScroll.topPadding
                    height: objectScroll.availableHeight
                    // Shown whenever the panels are taller than the window, not only while
                    // scrolling.
                    policy: objectScroll.contentHeight > objectScroll.height ? ScrollBar.AlwaysOn
                                                                             : ScrollBar.AsNeeded
                }

                // Anchored rather than laid out: a panel shown by a selection is in its place at
                // once, before the next frame, for the very next click.
                Item {
                    id: panelArea

                    // The scroll bar has its own strip beside the panels, also while it is hidden:
                    // a width that followed the bar would change the panels' heights, and with
                    // them whether the bar shows.
                    width: objectScroll.availableWidth - objectScroll.ScrollBar.vertical.width
                    height: objectScroll.contentHeight

                    ToolPanel {
                        id: toolPanel

                        objectName: "toolPanel"
                        anchors.top: parent.top
                        anchors.left: parent.left
                        anchors.right: parent.right

                        onSelectedToolChanged: {
                            sceneView.paintEnabled = !(selectedTool === PaintEntity.ToolType.Select
                                                              || selectedTool === PaintEntity.ToolType.Delete);
                            paintEntity.activeTool = selectedTool;
                        }
                    }

                    ColorPanel {
                        id: colorPanel

                        objectName: "colorPanel"
                        anchors.top: toolPanel.bottom
                        anchors.topMargin: 10
                        anchors.left: parent.left
                        anchors.right: parent.right
                        visible: true

                        onSelectedColorChanged: {
                            sceneHistory.setActiveColor(selectedColor);
                            window.showSelectionDifferences();
                        }
                        onColorChosenAgain: (chosen) => {
                            sceneHistory.setActiveColor(chosen);
                            window.showSelectionDifferences();
                        }
                    }

                    // The aligns of the Arrange menu as buttons, while several are selected.
                    AlignPanel {
                        id: alignPanel

                        objectName: "alignPanel"
                        anchors.top: colorPanel.bottom
                        anchors.topMargin: 10
                        anchors.left: parent.left
                        anchors.right: parent.right
                        selectionCount: paintEntity ? paintEntity.selectionCount : 0
                        visible: selectionCount >= 2

                        onAlignRequested: (alignment) => sceneHistory.alignSelection(alignment)
                        onDistributeRequested: (axis) => sceneHistory.distributeSelection(axis)
                    }

                    TransformPanel {
                        id: transformPanel

                        objectName: "transformPanel"
                        anchors.top: alignPanel.visible ? alignPanel.bottom : colorPanel.bottom
                        anchors.topMargin: 10
                        anchors.left: parent.left
                        anchors.right: parent.right
                        visible: false
                        // In mm: the plate's width and depth, and as high again as wide.
                        positionLimits: Qt.vector3d(Units.toMm(sceneView.plate.xExtent),
                                                    Units.toMm(sceneView.plate.yExtent), 200)

                        onAngleChanged: sceneHistory.turnObject(paintEntity.activePaintObject, angle)
                        onDraggingChanged: {
                            sceneHistory.gestureHeld = dragging;
                            if (!dragging)
                                window.showSelectionPosition();
                        }
                        onPositionChanged: window.moveSelectionAlong(activeMode, position)
                    }

                    Item {
                        id: objectsPanels

                        anchors.top: transformPanel.bottom
                        anchors.topMargin: 10
                        anchors.left: parent.left
                        anchors.right: parent.right

                        CommonObjectPanel {
                            id: commonObjectPanel

                            objectName: "commonObjectPanel"
                            anchors.left: parent.left
                            anchors.right: parent.right
                            visible: false
                            holeAvailable: window.selectedObject !== null
                            hole: window.selectedObject !== null && window.selectedObject.hole

                            onParametersChanged: window.reshapeSelection(parameters)
                            // A value for several objects goes to each of the kind, also into a
                            // field left blank because they differ in it.
                            onValueTyped: (index, value) => {
                                const object = paintEntity.activePaintObject;
                                if (object === null || paintEntity.selectionCount < 2)
                                    return;
                                sceneHistory.setSelectionShapeValue(
                                            index, object.type === PaintObject.Type.ExtrudedText
                                                   ? value : Units.toUnits(value));
                            }
                            onDraggingChanged: sceneHistory.gestureHeld = dragging
                            onHoleToggled: (hole) => sceneHistory.setHole(window.selectedObject, hole)
                        }

                        ExtrudedTextPanel {
                            id: extrudedTextPanel

                            objectName: "extrudedTextPanel"
                            maximumLength: maxTextLength
                            anchors.top: commonObjectPanel.bottom
                            anchors.topMargin: 20
                            anchors.left: parent.left
                            anchors.right: parent.right
                            visible: false

                            // The history edits text objects only.
                            onTextInputChanged: sceneHistory.editText(paintEntity.activePaintObject,
                                                                      textInput)
                            onFontChosen: (fontName) => sceneHistory.setTextFont(
                                              paintEntity.activePaintObject, fontName)
                            onDepthChosen: (depth) => sceneHistory.setTextDepth(
                                               paintEntity.activePaintObject, depth)
                        }
                    }
                }
            }
        }

        GridRectangle {
            id: viewBlock

            Layout.row: 0
            Layout.column: 1
            Layout.rowSpan: 1
            Layout.columnSpan: 5

            Row {
                id: viewButtonsRow

                anchors.centerIn: parent
                spacing: 2

                Button {
                    id: topViewButton

                    objectName: "topViewButton"
                    text: qsTr("Top View")
                    // Reached with Tab; a click leaves the keys with the scene.
                    focusPolicy: Qt.TabFocus
                    Accessible.name: text
                    Accessible.description: qsTr("Turns the camera to look straight down on the plate")

                    onClicked: sceneView.showTopView()
                }

                Button {
                    id: frontViewButton

                    objectName: "frontViewButton"
                    text: qsTr("Front View")
                    focusPolicy: Qt.TabFocus
                    Accessible.name: text
                    Accessible.description: qsTr("Turns the camera back to the view from the front")

                    onClicked: sceneView.showFrontView()
                }

                SnapControl {
                    objectName: "snapControl"
                    anchors.verticalCenter: parent.verticalCenter
                    step: viewSettings.snapStep

                    onStepChosen: (chosen) => viewSettings.snapStep = chosen
                }
            }
        }

        GridRectangle {
            id: paintBlock

            Layout.row: 1
            Layout.column: 1
            Layout.rowSpan: 11
            Layout.columnSpan: 5

            GestureHints {
                id: gestureHints

                objectName: "gestureHints"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                tool: toolPanel.selectedTool
                pointerOnPlate: sceneView.pointerOnPlate
                painting: sceneView.painting
            }

            SceneView {
                id: sceneView

                history: sceneHistory
                orthographic: viewMenu.orthographic
                moveEnabled: toolPanel.selectedTool === PaintEntity.ToolType.Select
                snapStep: viewSettings.snapStep

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: gestureHints.top
            }

            // A move, turn or reshape from anywhere shows in the position field; the move bar's
            // own drag needs no echo.
            Connections {
                target: sceneView.selectionMeasure

                function onMeasured() {
                    if (!transformPanel.dragging)
                        window.showSelectionPosition();
                }
            }

            // A handle changes the object's shape values and angles behind the panels' backs:
            // once its drag ends, they show what the object holds now.
            Connections {
                target: sceneView.handleDrag

                function onDraggingChanged() {
                    const object = paintEntity.activePaintObject;
                    if (sceneView.handleDrag.dragging || object === null)
                        return;
                    commonObjectPanel.controlsModel = window.shapeControls(object);
                    transformPanel.initialAngle = object.rotation;
                    window.showSelectionDifferences();
                }
            }

            // A selection shows the panels of its object's kind, filled with its values.
            Connections {
                target: paintEntity

                function onActivePaintObjectChanged() {
                    window.hideObjectControls();
                    const object = paintEntity.activePaintObject;
                    if (object === null)
                        return;
                    transformPanel.rotationEnabled = object.type !== PaintObject.Curve;
                    window.showSelectionPosition();
                    transformPanel.initialAngle = object.rotation;
                    transformPanel.reset();
                    transformPanel.visible = true;
                    commonObjectPanel.controlsModel = window.shapeControls(object);
                    if (object.type === PaintObject.Type.ExtrudedText) {
                        extrudedTextPanel.initialText = object.text;
                        extrudedTextPanel.initialFontName = object.fontName;
                        extrudedTextPanel.initialDepth = object.depth;
                        extrudedTextPanel.visible = true;
                    }
                    // Every kind, a curve too: it has no shape values, but can be a hole.
                    commonObjectPanel.visible = true;
                    window.showSelectionDifferences();
                }
                // An object that joins or leaves the selection may change what it shares.
                function onSelectionChanged() {
                    window.showSelectionDifferences();
                }
            }

            ObjectListPanel {
                id: objectListPanel

                objectName: "objectListPanel"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.bottom: gestureHints.top
                anchors.margins: 8
                width: 180
                visible: viewMenu.objectListShown
                model: objectListModel

                onObjectChosen: (row, modifiers) => {
                    // As a click in the view would: under the select tool.
                    window.chooseTool(PaintEntity.ToolType.Select);
                    objectListModel.select(row, modifiers);
                }
                // Shown from the menu or the keyboard: the list takes the focus.
                onVisibleChanged: {
                    if (visible)
                        list.forceActiveFocus();
                    else if (list.activeFocus)
                        sceneView.scene3D.forceActiveFocus();
                }
            }

            HistoryPanel {
                id: historyPanel

                objectName: "historyPanel"
                anchors.top: parent.top
                // Beside the object list when both show.
                anchors.right: objectListPanel.visible ? objectListPanel.left : parent.right
                anchors.margins: 8
                height: Math.min(implicitHeight, parent.height - 2 * anchors.margins)
                visible: editMenu.historyShown
                // The list only follows the steps while it shows.
                steps: visible ? sceneHistory.steps : null

                onStepChosen: (index) => sceneHistory.setIndex(index)
            }
        }
    }
}
