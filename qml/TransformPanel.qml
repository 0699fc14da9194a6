import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml.Models 2.15
import QtQuick.Layouts 1.15
import QtQuick.Shapes 1.15
import "."

// Moves the selected object along one world axis with a slider, or turns it about one axis with
// a dial; the controls are drawn in perspective to hint at their axis.
Rectangle {
    id: rootRectangle

    enum Mode {
        XMove,
        YMove,
        ZMove,
        XRotate,
        YRotate,
        ZRotate
    }

    // angle and position are variants so that every assignment notifies, also a repeated value:
    // each dial or slider move has to reach the object even when it repeats the last one.
    property var angle: Qt.vector3d(0.0, 0.0, 0.0)
    // The object's own angles about X, Y and Z (degrees) when it was selected, whatever pose its
    // kind starts in; the rotate modes show them as the turns change them.
    property var initialAngle: Qt.vector3d(0.0, 0.0, 0.0)
    // initialAngle with every turn since added: the object's angles now.
    property var currentAngle: Qt.vector3d(0.0, 0.0, 0.0)
    property var initialPosition: Qt.vector3d(0.0, 0.0, 0.0)
    property var position: Qt.vector3d(0.0, 0.0, 0.0)
    property var activeMode: TransformPanel.Mode.XMove
    // Per axis X, Y, Z: the selected objects differ in their position, or in their angle, so
    // the field shows none.
    property var blankPosition: [false, false, false]
    property var blankAngle: [false, false, false]
    // Full travel of each axis; every component must be non-zero.
    property var positionLimits: Qt.vector3d(0.0, 0.0, 0.0)
    property var buttonsModel: [
        { name: qsTr("x_move"), mode: TransformPanel.Mode.XMove, icon: "icons/x_move.svg",
          tip: qsTr("Move along X") },
        { name: qsTr("y_move"), mode: TransformPanel.Mode.YMove, icon: "icons/y_move.svg",
          tip: qsTr("Move along Y") },
        { name: qsTr("z_move"), mode: TransformPanel.Mode.ZMove, icon: "icons/z_move.svg",
          tip: qsTr("Move along Z (up and down)") },
        { name: qsTr("x_rotate"), mode: TransformPanel.Mode.XRotate, icon: "icons/x_rotate.svg",
          tip: qsTr("Turn about X") },
        { name: qsTr("y_rotate"), mode: TransformPanel.Mode.YRotate, icon: "icons/y_rotate.svg",
          tip: qsTr("Turn about Y") },
        { name: qsTr("z_rotate"), mode: TransformPanel.Mode.ZRotate, icon: "icons/z_rotate.svg",
          tip: qsTr("Turn about Z") }
    ]
    property var rotationEnabled: true
    // Whether the bar or the dial is held: one hold is one undo step, however slow.
    readonly property bool dragging: mouseArea.pressed || moveMouseArea.pressed

    // Back to moving along X, with the bar at the object's x from selection time.
    function reset() {
        const buttons = buttonsGroup.buttons
        for (let i = 0; i < buttons.length; ++i) {
            if (buttons[i].transformMode === TransformPanel.Mode.XMove) {
                if (!buttons[i].checked)
                    buttons[i].toggle()
                break
            }
        }
        buttonsGroup.updateControls(TransformPanel.Mode.XMove)
    }

    // Places the bar's end at the coordinate initial of an axis whose full travel is range.
    function setMoveControlInitial(initial, range) {
        moveLine.currentX = controlsArea.width / 2 + initial * moveControl.lineLength / range
        if (moveLine.currentX > moveControl.lineEnd)
            moveLine.currentX = moveControl.lineEnd
        if (moveLine.currentX < moveControl.lineStart)
            moveLine.currentX = moveControl.lineStart
    }

    // Turns the object by delta degrees about the current rotate mode's axis.
    function turnBy(delta) {
        mouseArea.turned += delta
        // The arc runs clockwise on the screen, the turn counts counter-clockwise.
        rotationArc.sweepAngle = ((-mouseArea.turned % 360) + 360) % 360
        let step
        switch (activeMode) {
        case TransformPanel.Mode.XRotate:
            step = Qt.vector3d(delta, 0.0, 0.0)
            break
        case TransformPanel.Mode.YRotate:
            step = Qt.vector3d(0.0, delta, 0.0)
            break
        case TransformPanel.Mode.ZRotate:
            step = Qt.vector3d(0.0, 0.0, delta)
            break
        default:
            return
        }
        currentAngle = currentAngle.plus(step)
        angle = step
    }

    // The object's angle about the current rotate mode's axis.
    function currentModeAngle() {
        switch (activeMode) {
        case TransformPanel.Mode.XRotate:
            return currentAngle.x
        case TransformPanel.Mode.YRotate:
            return currentAngle.y
        default:
            return currentAngle.z
        }
    }

    // The current move mode's coordinate of `position`, or the object's angle in a rotate mode.
    function shownValue() {
        switch (activeMode) {
        case TransformPanel.Mode.XMove:
            return position.x
        case TransformPanel.Mode.YMove:
            return position.y
        case TransformPanel.Mode.ZMove:
            return position.z
        default:
            return currentModeAngle()
        }
    }

    // A typed value: a coordinate on the move axis, or the angle the object is to stand at.
    function applyTypedValue(value) {
        const p = position
        switch (activeMode) {
        case TransformPanel.Mode.XMove:
            setMoveControlInitial(value, positionLimits.x)
            position = Qt.vector3d(value, p.y, p.z)
            break
        case TransformPanel.Mode.YMove:
            setMoveControlInitial(value, positionLimits.y)
            position = Qt.vector3d(p.x, value, p.z)
            break
        case TransformPanel.Mode.ZMove:
            setMoveControlInitial(value, positionLimits.z)
            position = Qt.vector3d(p.x, p.y, value)
            break
        default:
            turnBy(value - currentModeAngle())
            break
        }
    }

    color: "transparent"
    height: buttonsGrid.height + controlsArea.height + valueRow.height + 2 * column.spacing

    onRotationEnabledChanged: {
        const buttons = buttonsGroup.buttons
        for (let i = 0; i < buttons.length; ++i) {
            const mode = buttons[i].transformMode
            if (mode === TransformPanel.Mode.XRotate || mode === TransformPanel.Mode.YRotate
                    || mode === TransformPanel.Mode.ZRotate)
                buttons[i].visible = rotationEnabled
        }
    }
    onInitialPositionChanged: position = initialPosition
    onInitialAngleChanged: currentAngle = initialAngle

    ButtonGroup {
        id: buttonsGroup

        function updateControls(mode) {
            rootRectangle.activeMode = mode
            switch (mode) {
            case TransformPanel.Mode.XRotate:
            case TransformPanel.Mode.YRotate:
            case TransformPanel.Mode.ZRotate:
                rotationArc.sweepAngle = 0
                mouseArea.previousAngle = 0
                mouseArea.turned = 0
                rootRectangle.angle = Qt.vector3d(0.0, 0.0, 0.0)
                if (mode === TransformPanel.Mode.XRotate) {
                    rotationControl.transformAngle = 60
                    rotationControl.transformAxis = Qt.vector3d(0.0, 1.0, 0.0)
                } else if (mode === TransformPanel.Mode.YRotate) {
                    rotationControl.transformAngle = 0
                    rotationControl.transformAxis = Qt.vector3d(0.0, 0.0, 0.0)
                } else {
                    rotationControl.transformAngle = 60
                    rotationControl.transformAxis = Qt.vector3d(1.0, 0.0, 0.0)
                }
                moveControl.visible = false
                rotationControl.visible = true
                break
            case TransformPanel.Mode.XMove:
                moveControl.transformAngle = 45
                moveControl.transformAxis = Qt.vector3d(1.0, 0.0, 0.0)
                rootRectangle.setMoveControlInitial(rootRectangle.initialPosition.x,
                                                    rootRectangle.positionLimits.x)
                moveControl.visible = true
                rotationControl.visible = false
                break
            case TransformPanel.Mode.YMove:
                moveControl.transformAngle = 0
                moveControl.transformAxis = Qt.vector3d(0.0, 0.0, 0.0)
                rootRectangle.setMoveControlInitial(rootRectangle.initialPosition.y,
                                                    rootRectangle.positionLimits.y)
                moveControl.visible = true
                rotationControl.visible = false
                break
            case TransformPanel.Mode.ZMove:
                moveControl.transformAngle = -90
                moveControl.transformAxis = Qt.vector3d(0.0, 0.0, 1.0)
                rootRectangle.setMoveControlInitial(rootRectangle.initialPosition.z,
                                                    rootRectangle.positionLimits.z)
                moveControl.visible = true
                rotationControl.visible = false
                break
            }
        }

        exclusive: true

        // The clicked button is already the checked one; clicking it again re-enters its mode.
        onClicked: (button) => updateControls(checkedButton.transformMode)
    }

    Column {
        id: column

        anchors.fill: parent

        Grid {
            id: buttonsGrid

            anchors.horizontalCenter: parent.horizontalCenter
            columns: 3
            spacing: 2

            Repeater {
                id: buttonsRepeater

                model: rootRectangle.buttonsModel

                delegate: IconButton {
                    id: modeButton

                    property var transformMode: modelData.mode

                    text: modelData.name
                    iconSource: modelData.icon
                    toolTipText: modelData.tip
                    width: (rootRectangle.width - (buttonsGrid.columns - 1) * buttonsGrid.spacing)
                           / buttonsGrid.columns
                    height: width
                    ButtonGroup.group: buttonsGroup
                    checked: transformMode === TransformPanel.Mode.XMove
                }
            }
        }

        Rectangle {
            id: controlsArea

            color: "transparent"
            width: column.width
            height: width

            Shape {
                id: rotationControl

                property real transformAngle: 0
                property vector3d transformAxis: Qt.vector3d(0.0, 0.0, 0.0)

                anchors.fill: parent
                visible: false

                transform: Rotation {
                    origin.x: controlsArea.width / 2
                    origin.y: controlsArea.height / 2
                    angle: rotationControl.transformAngle
                    axis: rotationControl.transformAxis
                }

                // Two circles filled even-odd: the gradient shows on the ring between them.
                ShapePath {
                    id: rotationOutline

                    property real radius: 0.8 * controlsArea.width / 2

                    strokeColor: "white"
                    strokeWidth: 1.5
                    capStyle: ShapePath.FlatCap
                    fillGradient: LinearGradient {
                        x1: controlsArea.width / 2 - rotationOutline.radius
                        y1: controlsArea.height / 2
                        x2: controlsArea.width / 2 + rotationOutline.radius
                        y2: controlsArea.height / 2

                        GradientStop { position: 0.0; color: "#218e59" }
                        GradientStop { position: 0.5; color: "#75bd4c" }
                        GradientStop { position: 1.0; color: "#dbe62f" }
                    }

                    PathAngleArc {
                        centerX: controlsArea.width / 2
                        centerY: controlsArea.height / 2
                        radiusX: rotationOutline.radius - rotationArc.size
                        radiusY: rotationOutline.radius - rotationArc.size
                        startAngle: 0
                        sweepAngle: 360
                    }
                    PathAngleArc {
                        centerX: controlsArea.width / 2
                        centerY: controlsArea.height / 2
                        radiusX: rotationOutline.radius
                        radiusY: rotationOutline.radius
                        startAngle: 0
                        sweepAngle: 360
                    }
                }

                ShapePath {
                    strokeColor: "white"
                    strokeWidth: 1.5
                    capStyle: ShapePath.FlatCap
                    fillColor: "transparent"

                    PathAngleArc {
                        property real offset: 5

                        centerX: controlsArea.width / 2
                        centerY: controlsArea.height / 2
                        radiusX: rotationOutline.radius + offset
                        radiusY: rotationOutline.radius + offset
                        startAngle: 0
                        sweepAngle: 360
                    }
                }

                // Runs along the middle of the ring and hides it, except from 3 o'clock clockwise
                // to the pointer.
                ShapePath {
                    strokeColor: "#606065"
                    strokeWidth: rotationArc.size - 1.5
                    capStyle: ShapePath.FlatCap
                    fillColor: "transparent"

                    PathAngleArc {
                        id: rotationArc

                        property real size: 40

                        centerX: controlsArea.width / 2
                        centerY: controlsArea.height / 2
                        radiusX: rotationOutline.radius - size / 2
                        radiusY: rotationOutline.radius - size / 2
                        startAngle: 0
                        sweepAngle: 360
                    }
                }

                MouseArea {
                    id: mouseArea

                    // Counter-clockwise pointer angle at the last press or move: a press only
                    // takes hold of the dial, and the turn follows the pointer from there.
                    property real previousAngle: 0
                    // Degrees turned since the rotate mode was entered; the dark arc shows it.
                    property real turned: 0

                    function pointerAngle() {
                        return -Math.atan2(mouseY - height / 2, mouseX - width / 2) * 180 / Math.PI
                    }

                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    // A drag on the dial must never scroll the side column.
                    preventStealing: true

                    onPressed: (mouse) => { previousAngle = pointerAngle() }
                    onPositionChanged: (mouse) => {
                        const objectAngle = pointerAngle()
                        // The short way round: crossing 9 o'clock is a small step, not a full turn.
                        let delta = objectAngle - previousAngle
                        if (delta > 180)
                            delta -= 360
                        else if (delta <= -180)
                            delta += 360
                        previousAngle = objectAngle
                        rootRectangle.turnBy(delta)
                    }
                }
            }

            Shape {
                id: moveControl

                property real transformAngle: 0
                property vector3d transformAxis: Qt.vector3d(0.0, 0.0, 0.0)
                property real lineStart: controlsArea.width / 8
                property real lineEnd: 7 * controlsArea.width / 8
                property real lineLength: lineEnd - lineStart

                anchors.fill: parent

                transform: Rotation {
                    origin.x: controlsArea.width / 2
                    origin.y: controlsArea.height / 2
                    angle: moveControl.transformAngle
                    axis: moveControl.transformAxis
                }

                ShapePath {
                    id: moveOutline

                    property real offset: 5

                    strokeColor: "white"
                    strokeWidth: 1.5
                    fillColor: "#606065"
                    startX: moveControl.lineStart - offset
                    startY: controlsArea.height / 2 - moveLine.size / 2 - offset

                    PathLine {
                        x: moveControl.lineEnd + moveOutline.offset
                        y: moveOutline.startY
                    }
                    PathLine {
                        x: moveControl.lineEnd + moveOutline.offset
                        y: controlsArea.height / 2 + moveLine.size / 2 + moveOutline.offset
                    }
                    PathLine {
                        x: moveOutline.startX
                        y: controlsArea.height / 2 + moveLine.size / 2 + moveOutline.offset
                    }
                    PathLine {
                        x: moveOutline.startX
                        y: moveOutline.startY
                    }
                }

                // The bar from the left end of the travel to currentX; the gradient spans the
                // whole travel, so a point's colour does not depend on the bar's length.
                ShapePath {
                    id: moveLine

                    property real currentX: 0
                    property real size: 50

                    strokeColor: "white"
                    strokeWidth: 1.5
                    fillGradient: LinearGradient {
                        x1: moveControl.lineStart
                        y1: controlsArea.height / 2
                        x2: moveControl.lineEnd
                        y2: controlsArea.height / 2

                        GradientStop { position: 0.0; color: "#218e59" }
                        GradientStop { position: 0.5; color: "#75bd4c" }
                        GradientStop { position: 1.0; color: "#dbe62f" }
                    }
                    startX: moveControl.lineStart
                    startY: controlsArea.height / 2 - size / 2

                    PathLine {
                        x: moveLine.currentX
                        y: moveLine.startY
                    }
                    PathLine {
                        x: moveLine.currentX
                        y: controlsArea.height / 2 + moveLine.size / 2
                    }
                    PathLine {
                        x: moveLine.startX
                        y: controlsArea.height / 2 + moveLine.size / 2
                    }
                    PathLine {
                        x: moveLine.startX
                        y: moveLine.startY
                    }
                }

                MouseArea {
                    id: moveMouseArea

                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    // A drag on the slider must never scroll the side column.
                    preventStealing: true

                    onPositionChanged: (mouse) => {
                        const m = Math.min(Math.max(mouseX, moveControl.lineStart),
                                           moveControl.lineEnd)
                        moveLine.currentX = m
                        const coef = (m - moveControl.width / 2) / moveControl.lineLength
                        const p = rootRectangle.position
                        switch (rootRectangle.activeMode) {
                        case TransformPanel.Mode.XMove:
                            rootRectangle.position = Qt.vector3d(coef * rootRectangle.positionLimits.x,
                                                                 p.y, p.z)
                            break
                        case TransformPanel.Mode.YMove:
                            rootRectangle.position = Qt.vector3d(p.x,
                                                                 coef * rootRectangle.positionLimits.y,
                                                                 p.z)
                            break
                        case TransformPanel.Mode.ZMove:
                            rootRectangle.position = Qt.vector3d(p.x, p.y,
                                                                 coef * rootRectangle.positionLimits.z)
                            break
                        }
                    }
                }
            }
        }

        Row {
            id: valueRow

            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6

            Label {
                id: valueLabel

                anchors.verticalCenter: parent.verticalCenter
                text: {
                    switch (rootRectangle.activeMode) {
                    case TransformPanel.Mode.XMove:
                        return qsTr("X (mm)")
                    case TransformPanel.Mode.YMove:
                        return qsTr("Y (mm)")
                    case TransformPanel.Mode.ZMove:
                        return qsTr("Z above the plate (mm)")
                    case TransformPanel.Mode.XRotate:
                        return qsTr("Angle about X (°)")
                    case TransformPanel.Mode.YRotate:
                        return qsTr("Angle about Y (°)")
                    default:
                        return qsTr("Angle about Z (°)")
                    }
                }
                color: "white"
                font.pointSize: 9
                // Shrinks rather than being cut in a narrow column.
                width: Math.min(implicitWidth, rootRectangle.width - valueField.width - parent.spacing)
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: 6
            }

            NumberField {
                id: valueField

                objectName: "transformValueField"
                width: 64
                Accessible.name: valueLabel.text
                Accessible.description: qsTr("Type a value and press Enter")
                decimals: rootRectangle.activeMode >= TransformPanel.Mode.XRotate ? 1 : 2
                // Follows drags, typed values and every new selection.
                value: rootRectangle.shownValue()
                blank: rootRectangle.activeMode >= TransformPanel.Mode.XRotate
                       ? rootRectangle.blankAngle[rootRectangle.activeMode - TransformPanel.Mode.XRotate] === true
                       : rootRectangle.blankPosition[rootRectangle.activeMode] === true
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: qsTr("Type a value and press Enter")

                onValueEdited: (typed) => rootRectangle.applyTypedValue(typed)
            }
        }
    }
}
