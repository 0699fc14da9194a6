#!/usr/bin/env bash
# Starts the real program on a private Xvfb server, twice: once only to open and close it, once to
# use it as a person would with xdotool (one object of each kind painted, one selected, one
# deleted, and the window closed while another one shrinks away: the program asks about the
# changes, and Discard ends it). Each run must end with exit status 0 and print no QML warning or
# error.
#
# The window is closed the way a window manager's close button does it, with a WM_DELETE_WINDOW
# client message (there is no window manager on the server: xdotool's windowclose would destroy
# the window under the program's feet instead).
#
# Usage: scripts/ci/app-smoke.sh [build folder]   (default: build)
# With BLOCKWERK_SMOKE_SHOTS=<folder> it saves screenshots of the session there.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")

if [ -z "${BLOCKWERK_SMOKE_INSIDE:-}" ]; then
  exec env BLOCKWERK_SMOKE_INSIDE=1 bash tests/support/own-display.sh bash "$0" "$build"
fi

app=$build/src/blockwerk
closer=$build/tests/support/xwindowprobe
for tool in "$app" "$closer"; do
  [ -x "$tool" ] || { echo "app-smoke: $tool is not built" >&2; exit 1; }
done

export QT_QUICK_CONTROLS_STYLE=Default LP_NUM_THREADS=2
# Settings, recent files and recovery copies of these runs only: the user's own stay untouched.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR XDG_CONFIG_HOME=$XDG_RUNTIME_DIR/config XDG_DATA_HOME=$XDG_RUNTIME_DIR/data \
  XDG_CACHE_HOME=$XDG_RUNTIME_DIR/cache
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

# Height of the menu bar above the window's content.
menu_bar=40

# Window coordinates of a point on the plate, from the start-up camera and the window's layout:
# below the menu bar, the 3D view takes five of six columns and eleven of twelve rows of a grid
# with 5 px spacing.
project() {
  python3 - "$menu_bar" "$@" <<'PY'
import math, sys
bar, w, h, x, y, z = map(float, sys.argv[1:7])
col, row = (w - 25) / 6, (h - bar - 55) / 12
vx, vy = col + 5, bar + row + 5
vw, vh = w - vx, h - vy
eye, centre, up = (0.0, -25.0, 25.0), (0.0, 0.0, 0.0), (0.0, 0.0, 1.0)
def sub(a, b): return [a[i] - b[i] for i in range(3)]
def dot(a, b): return sum(a[i] * b[i] for i in range(3))
def cross(a, b): return [a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0]]
def norm(a): l = math.sqrt(dot(a, a)); return [c / l for c in a]
f = norm(sub(centre, eye)); s = norm(cross(f, up)); u = cross(s, f)
p = sub((x, y, z), eye)
cx, cy, cz = dot(p, s), dot(p, u), dot(p, f)
t = math.tan(math.radians(45 / 2))
nx, ny = cx / (cz * t * vw / vh), cy / (cz * t)
print(round(vx + (nx + 1) / 2 * vw), round(vy + (1 - ny) / 2 * vh))
PY
}

# Centre of the tool panel's button in the given row and column (three per row, 2 px apart).
tool_button() {
  local w=$1 row=$2 column=$3
  python3 -c "
col = ($w - 25) / 6
side = (col - 4) / 3
print(round($column * (side + 2) + side / 2), $menu_bar + round($row * (side + 2) + side / 2))"
}

wait_for_exit() {
  local pid=$1 waited=0
  while kill -0 "$pid" 2>/dev/null; do
    sleep 0.2
    waited=$((waited + 1))
    if [ $waited -gt 300 ]; then
      echo "app-smoke: the program did not exit within 60 s of the close" >&2
      kill -9 "$pid"
      return 1
    fi
  done
  wait "$pid"
}

# Runs the program, calls the named scenario with the window id, closes the window and checks
# the exit status and the output.
run() {
  local scenario=$1 log status=0
  log=$(mktemp)
  "$app" >"$log" 2>&1 &
  local pid=$!
  local window="" tries=0
  # Windows come and go while Qt starts, which can make a search fail: ask again until the main
  # window is mapped.
  while [ -z "$window" ]; do
    window=$(xdotool search --onlyvisible --name 'Blockwerk$' 2>/dev/null | head -n 1 || true)
    tries=$((tries + 1))
    if [ $tries -gt 300 ]; then
      echo "app-smoke: no window appeared within 60 s" >&2
      kill -9 "$pid"
      return 1
    fi
    [ -n "$window" ] || sleep 0.2
  done
  # Let Qt 3D render its first frames before anything is clicked.
  sleep 3
  answer=""
  # A scenario that cannot reach the window any more says so with the program's own output.
  if ! "$scenario" "$window"; then
    if kill -0 "$pid" 2>/dev/null; then
      echo "app-smoke: $scenario: the scenario failed while the program still ran" >&2
      kill -9 "$pid"
    else
      wait "$pid" || status=$?
      echo "app-smoke: $scenario: the program ended during the scenario, exit status $status" >&2
    fi
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  "$closer" close "$pid" 10 0 >/dev/null
  if [ -n "$answer" ]; then
    "$answer" "$window" "$pid" || status=$?
  fi
  wait_for_exit "$pid" || status=$?
  local noise
  noise=$(grep -Ei 'qml|warning|error|critical|fatal' "$log" || true)
  if [ $status -ne 0 ] || [ -n "$noise" ]; then
    echo "app-smoke: $scenario: exit status $status" >&2
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  echo "app-smoke: $scenario: exit status 0, no warnings"
  rm -f "$log"
}

shot() {
  if [ -n "${BLOCKWERK_SMOKE_SHOTS:-}" ]; then
    mkdir -p "$BLOCKWERK_SMOKE_SHOTS"
    import -window root "$BLOCKWERK_SMOKE_SHOTS/$1.png"
  fi
}

plain() { :; }

session() {
  local window=$1 w h geometry
  geometry=$(xdotool getwindowgeometry --shell "$window") || return 1
  eval "$(grep -E '^(WIDTH|HEIGHT)=' <<<"$geometry")"
  w=$WIDTH
  h=$HEIGHT
  click_tool() {
    # shellcheck disable=SC2046
    xdotool mousemove --window "$window" $(tool_button "$w" "$1" "$2") click 1
    sleep 0.3
  }
  drag() {
    # shellcheck disable=SC2046
    xdotool mousemove --window "$window" $(project "$w" "$h" "$1" "$2" 0.05)
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    local i
    for i in 1 2 3 4; do
      # shellcheck disable=SC2046
      xdotool mousemove --window "$window" $(project "$w" "$h" \
        "$(python3 -c "print($1 + ($3 - $1) * $i / 4)")" \
        "$(python3 -c "print($2 + ($4 - $2) * $i / 4)")" 0.05)
      sleep 0.1
    done
    xdotool mouseup 1
    sleep 0.3
  }
  click_at() {
    local x y
    read -r x y < <(project "$w" "$h" "$1" "$2" "$3")
    # The first move back into the 3D view only enters it.
    # With the curve's tube in the scene llvmpipe draws only a few frames a second, and Qt 3D
    # picks once per frame.
    xdotool mousemove --window "$window" $((x - 2)) "$y"
    sleep 0.7
    xdotool mousemove --window "$window" "$x" "$y"
    sleep 0.7
    xdotool click 1
  }
  # One of each kind, in the tool panel's order: cuboid, sphere, cone, cylinder, torus, text,
  # curve.
  click_tool 0 2; drag -12 -6 -9 -3
  click_tool 1 0; drag -5 -6 -3 -6
  click_tool 1 1; drag 2 -6 4 -6
  click_tool 1 2; drag 9 -6 11 -6
  click_tool 2 0; drag -12 3 -10 3
  click_tool 2 1; drag -5 3 0 3
  click_tool 2 2; drag 4 3 11 6
  shot painted
  # Select the cuboid, delete the cone (objects stand centred on the pressed point), and close
  # while the cylinder shrinks away.
  click_tool 0 0; click_at -10.5 -4.5 1.05; sleep 1.5
  shot selected
  click_tool 0 1; click_at 2 -6 0.8; sleep 1.5
  shot deleted
  click_at 9 -6 1; sleep 0.3
  answer=discard
}

# The scene has changes: the close asks first and the program keeps running until Discard.
discard() {
  local window=$1 pid=$2
  sleep 1
  shot asked
  kill -0 "$pid" 2>/dev/null || { echo "app-smoke: closed without asking about the changes" >&2
    return 1; }
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
  # The question sits in the middle of the window, its Discard button in the middle of its
  # bottom row.
  xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2 + 40)) click 1
}

run plain
run session
