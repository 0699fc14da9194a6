#!/usr/bin/env bash
# Retakes docs/screenshot.png (or the file named as the first argument): builds Blockwerk, opens it
# on a private Xvfb screen, paints a few objects in different colours by driving the real window
# with xdotool, selects one so that its panels show, and saves the window's picture.
# The pointer positions follow from the window's layout and the camera's front view, so the script
# keeps working when the look changes; retake the picture whenever it does.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BLOCKWERK_BUILD_DIR:-build}
out=${1:-docs/screenshot.png}

if [ -z "${BLOCKWERK_SCREENSHOT_XVFB:-}" ]; then
  bash scripts/build.sh
  mkdir -p "$(dirname "$out")"
  # Always a private screen of a fixed size: the picture does not depend on the user's desktop.
  exec env BLOCKWERK_SCREENSHOT_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    bash "$0" "$out"
fi

export QT_QUICK_CONTROLS_STYLE=Default QT_QPA_PLATFORM=xcb LP_NUM_THREADS=2
"$build/src/blockwerk" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || { echo "Blockwerk exited before showing its window" >&2; exit 1; }
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no Blockwerk window within 60 s" >&2; exit 1; }
xdotool windowmove --sync "$window" 0 0
eval "$(xdotool getwindowgeometry --shell "$window")" # sets WIDTH and HEIGHT
sleep 3 # the first frames of the software renderer

# Reads the colour of one window pixel as #RRGGBB.
pixel() {
  import -window "$window" -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n1
}

# Under the menu bar the window is a 6 x 12 grid with 5 px gaps: the panel column takes one sixth
# of the width (never less than 216 px), the view-button strip one twelfth of the height, and the
# 3D view the rest, above the gesture hint line. The menu bar ends where the first tool button
# (in its plain colour) begins; the hint line is the dark strip at the bottom of the view.
menuHeight=0
while [ "$(pixel 3 "$menuHeight")" != "#A0A080" ] && [ "$menuHeight" -lt 200 ]; do
  menuHeight=$((menuHeight + 1))
done
gridHeight=$((HEIGHT - menuHeight))
panelWidth=$(((WIDTH - 5) / 6))
[ "$panelWidth" -lt 216 ] && panelWidth=216
viewX=$((panelWidth + 5))
viewY=$((menuHeight + (gridHeight - 5) / 12 + 5))
viewWidth=$((WIDTH - viewX))
hintTop=$((HEIGHT - 3))
while [ "$(pixel $((WIDTH - 3)) "$hintTop")" = "#505050" ] && [ "$hintTop" -gt "$viewY" ]; do
  hintTop=$((hintTop - 1))
done
viewHeight=$((hintTop + 1 - viewY))
button=$(((panelWidth - 4) / 3))

# Window coordinates of a world point in the front view: the camera at (0, -25, 25) looks at the
# origin with a vertical field of view of 45 degrees.
project() {
  awk -v x="$1" -v y="$2" -v z="${3:-0.05}" -v vx="$viewX" -v vy="$viewY" \
      -v vw="$viewWidth" -v vh="$viewHeight" 'BEGIN {
    s = 0.70710678; t = 0.41421356 # sin 45, tan 22.5
    yc = (y + 25 + z - 25) * s; zc = (y + 25 - z + 25) * s
    nx = x / (zc * t * vw / vh); ny = yc / (zc * t)
    printf "%d %d\n", vx + (nx + 1) / 2 * vw, vy + (1 - ny) / 2 * vh }'
}

click() {
  xdotool mousemove --sync "$1" "$2" click 1
  sleep 0.5
}

# The tool grid reads select, delete, cuboid / sphere, cone, cylinder / torus, text, curve.
tool() {
  local index=$1
  click $((index % 3 * (button + 2) + button / 2)) $((menuHeight + index / 3 * (button + 2) + button / 2))
}

# The colour box sits 10 px below the square tool grid; its list opens below it, 35 px a row.
colour() {
  local index=$1 top=$((menuHeight + 3 * button + 4 + 10))
  click $((panelWidth / 2)) $((top + 20))
  click $((panelWidth / 2)) $((top + 40 + index * 35 + 17))
}

# Presses on the plate at one world point and drags to another in small steps, as a hand would.
paint() {
  local from to
  from=$(project "$1" "$2")
  to=$(project "$3" "$4")
  # shellcheck disable=SC2086
  xdotool mousemove --sync $from
  sleep 0.3
  xdotool mousedown 1
  sleep 0.3
  local fx=${from% *} fy=${from#* } tx=${to% *} ty=${to#* } i
  for i in $(seq 1 12); do
    xdotool mousemove $((fx + (tx - fx) * i / 12)) $((fy + (ty - fy) * i / 12))
    sleep 0.08
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.5
}

cuboidTool=2 sphereTool=3 coneTool=4 cylinderTool=5 torusTool=6 selectTool=0
red=0 green=1 blue=2

tool $cuboidTool; colour $red; paint -12 -3 -7 3
tool $sphereTool; colour $green; paint -2 4 0.8 4
tool $cylinderTool; colour $blue; paint 7 -2 9 -2
tool $torusTool; colour $green; paint 11 7 14 7
tool $coneTool; colour $red; paint -1 -6 1.5 -6
# Select the cylinder so that its colour, transform and shape panels show.
tool $selectTool
# shellcheck disable=SC2046
click $(project 7 -3.6 2.5)
sleep 2 # the selection pulse

tmp=$(mktemp --suffix=.png)
import -window "$window" "$tmp"
chmod 644 "$tmp"
mv "$tmp" "$out"
echo "Wrote $out (${WIDTH}x${HEIGHT})"
