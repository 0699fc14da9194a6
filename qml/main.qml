import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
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

            // The scene goes first when the window closes.
            hasSelection: paintEntity ? paintEntity.selectionCount > 0 : false
            hasObjects: paintEntity ? paintEntity.objectCount > 0 : false

            holeAvailable: window.selectedObject !== null
            hole: window.selectedObject !== null && window.selectedObject.hole

            onUndoRequested: sceneHistory.undo()
            onRedoRequested: sceneHistory.redo()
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
        }
        HelpMenu {
            onKeyboardShortcutsRequested: shortcutsDialog.open()
        }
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
        onHoleToggleRequested: window.toggleHole()
        onNudgeRequested: (step, repeated) => {
            const object = paintEntity.activePaintObject;
            if (object === null)
                return;
            sceneHistory.nudgeSelection(step, repeated);
            // The move bar measures from where the object was when it was selected.
            transformPanel.initialPosition = object.position;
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
                                   transformPanel.visible ? transformPanel.y + transformPanel.height : 0,
                                   commonObjectPanel.visible
                                   ? objectsPanels.y + commonObjectPanel.y + commonObjectPanel.height : 0,
                                   extrudedTextPanel.visible
                                   ? objectsPanels.y + extrudedTextPanel.y + extrudedTextPanel.height : 0)
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                // Shown whenever the panels are taller than the window, not only while scrolling.
                ScrollBar.vertical.policy: contentHeight > height ? ScrollBar.AlwaysOn
                                                                  : ScrollBar.AsNeeded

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
                        holeAvailable: window.selectedObject !== null
                        hole: window.selectedObject !== null && window.selectedObject.hole

                        onSelectedColorChanged: sceneHistory.setActiveColor(selectedColor)
                        onHoleToggled: (hole) => sceneHistory.setHole(window.selectedObject, hole)
                    }

                    TransformPanel {
                        id: transformPanel

                        objectName: "transformPanel"
                        anchors.top: colorPanel.bottom
                        anchors.topMargin: 10
                        anchors.left: parent.left
                        anchors.right: parent.right
                        visible: false
                        positionLimits: Qt.vector3d(sceneView.plate.xExtent, sceneView.plate.yExtent, 20)

                        onAngleChanged: sceneHistory.turnObject(paintEntity.activePaintObject, angle)
                        onDraggingChanged: sceneHistory.gestureHeld = dragging
                        onPositionChanged: sceneHistory.moveObject(paintEntity.activePaintObject,
                                                                   position)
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

                            onParametersChanged: sceneHistory.reshapeObject(
                                                     paintEntity.activePaintObject, parameters)
                            onDraggingChanged: sceneHistory.gestureHeld = dragging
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

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: gestureHints.top
            }

            // A selection shows the panels of its object's kind, filled with its values.
            Connections {
                target: paintEntity


                function onActivePaintObjectChanged() {
                    window.hideObjectControls();
                    const object = paintEntity.activePaintObject;
                    if (object === null)
                        return;
                    colorPanel.setCurrentItem(object.color);
                    transformPanel.rotationEnabled = object.type !== PaintObject.Curve;
                    transformPanel.initialPosition = object.position;
                    transformPanel.initialAngle = object.rotation;
                    transformPanel.reset();
                    transformPanel.visible = true;
                    const parameters = object.parameters;
                    switch (object.type) {
                    case PaintObject.Type.Cuboid:
                        commonObjectPanel.controlsModel = [
                                    { text: qsTr("X extent"), sliderMin: 0.1,
                                        sliderMax: sceneView.plate.xExtent, sliderCurrent: parameters[0] },
                                    { text: qsTr("Y extent"), sliderMin: 0.1,
                                        sliderMax: sceneView.plate.yExtent, sliderCurrent: parameters[1] },
                                    { text: qsTr("Z extent"), sliderMin: 0.1, sliderMax: 10,
                                        sliderCurrent: parameters[2] }];
                        break;
                    case PaintObject.Type.Cone:
                        commonObjectPanel.controlsModel = [
                                    { text: qsTr("Length"), sliderMin: 0.1, sliderMax: 10,
                                        sliderCurrent: parameters[0] },
                                    { text: qsTr("Bottom radius"), sliderMin: 0.1, sliderMax: 10,
                                        sliderCurrent: parameters[1] },
                                    { text: qsTr("Top radius"), sliderMin: 0.1, sliderMax: 8,
                                        sliderCurrent: parameters[2] }];
                        break;
                    case PaintObject.Type.Sphere:
                        commonObjectPanel.controlsModel = [
                                    { text: qsTr("Radius"), sliderMin: 0.1, sliderMax: 10,
                                        sliderCurrent: parameters[0] }];
                        break;
                    case PaintObject.Type.Cylinder:
                        commonObjectPanel.controlsModel = [
                                    { text: qsTr("Length"), sliderMin: 0.1, sliderMax: 10,
                                        sliderCurrent: parameters[0] },
                                    { text: qsTr("Radius"), sliderMin: 0.1, sliderMax: 10,
                                        sliderCurrent: parameters[1] }];
                        break;
                    case PaintObject.Type.Torus:
                        commonObjectPanel.controlsModel = [
                                    { text: qsTr("Minor radius"), sliderMin: 0.1, sliderMax: 1,
                                        sliderCurrent: parameters[0] },
                                    { text: qsTr("Radius"), sliderMin: 0.1, sliderMax: 10,
                                        sliderCurrent: parameters[1] }];
                        break;
                    case PaintObject.Type.ExtrudedText:
                        commonObjectPanel.controlsModel = [
                                    { text: qsTr("Scale"), sliderMin: 0.1, sliderMax: 5,
                                        sliderCurrent: parameters[0] }];
                        extrudedTextPanel.initialText = object.text;
                        extrudedTextPanel.initialFontName = object.fontName;
                        extrudedTextPanel.initialDepth = object.depth;
                        extrudedTextPanel.visible = true;
                        break;
                    default:
                        break;
                    }
                    if (object.type !== PaintObject.Type.Curve)
                        commonObjectPanel.visible = true;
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
                // The list is only kept up to date while it shows.
                stepNames: visible ? sceneHistory.stepNames : []
                currentIndex: sceneHistory.index

                onStepChosen: (index) => sceneHistory.setIndex(index)
            }
        }
    }
}
