#!/usr/bin/env bash
# Start-up checks that need a whole process on the X display.
#   startup.sh broken <xwindowprobe> <app>  the main document cannot be loaded: the process ends
#                                           with status 255 (-1) and maps no window
#   startup.sh close <xwindowprobe> <app>   the window closes like a window manager closes it:
#                                           the process ends with 0 and the QML engine said nothing
#   startup.sh closelarge <xwindowprobe> <app>
#                                           the same with a scene too large to take apart: the
#                                           process ends with 0, leaves no recovery copy or lock
#   startup.sh commandline <xwindowprobe> <app>
#                                           --version, --help and a usage error print and end
#                                           the process before any window, Qt's own options still
#                                           taken
#   startup.sh nodisplay <app>              no X display, unset or unreachable: the process ends
#                                           with 1 and says why in one line, without aborting;
#                                           --help and --version still print
#   startup.sh oldgl <xwindowprobe> <app>   OpenGL older than 4.1: a dialog says what was asked
#                                           and found; once closed, the process ends with 1
set -uo pipefail
mode=$1
if [ "$mode" = nodisplay ]; then app=$2; else probe=$2 app=$3; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Settings and recovery copies of this run only.
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
fail() { echo "FAIL: $*"; echo "--- stderr of the application:"; cat "$work/stderr"; exit 1; }

# close_and_expect <pid> <what> <settle-ms> <status>: closes the process's only window the way a
# window manager does, then waits up to 30 s for the process to end with the given status.
close_and_expect() {
  local pid=$1 what=$2 settle=$3 expected=$4
  if ! "$probe" close "$pid" 60 "$settle"; then
    kill "$pid" 2>/dev/null
    fail "no $what appeared"
  fi
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "the process did not end after its $what was closed"
  fi
  wait "$pid"
  local status=$?
  [ "$status" -eq "$expected" ] || fail "exit status $status, expected $expected"
}

case "$mode" in
commandline)
  : >"$work/stderr"
  out=$(timeout 30 "$app" -platform offscreen --version 2>>"$work/stderr") \
    || fail "--version ended with status $?"
  [ "$out" = "Blockwerk 0.1.0" ] || fail "--version printed '$out'"
  out=$(timeout 30 "$app" --help 2>>"$work/stderr") || fail "--help ended with status $?"
  for expected in "[options] [file]" "--version" "--help-all" "A scene file"; do
    grep -qF -- "$expected" <<<"$out" || fail "--help does not mention $expected: $out"
  done
  timeout 30 "$app" one.blockwerk two.blockwerk >"$work/stdout" 2>>"$work/stderr"
  status=$?
  [ "$status" -eq 1 ] || fail "two files: exit status $status, expected 1"
  grep -q "one scene file at most" "$work/stderr" || fail "two files: no usage message"
  timeout 30 "$app" --no-such-option >/dev/null 2>>"$work/stderr"
  status=$?
  [ "$status" -eq 1 ] || fail "an unknown option: exit status $status, expected 1"
  echo "command line: --version, --help and usage errors end before any window"
  ;;
broken)
  timeout 60 "$probe" run "$app" >"$work/stdout" 2>"$work/stderr"
  status=$?
  cat "$work/stdout"
  [ "$status" -eq 255 ] || fail "exit status $status, expected 255"
  grep -qx 'mapped windows: 0' "$work/stdout" || fail "the process showed a window"
  # The failure must be the document's, not a crash on the way.
  grep -q 'NoSuchPanel is not a type' "$work/stderr" || fail "the engine reported no load error"
  ;;
close)
  "$app" 2>"$work/stderr" &
  close_and_expect $! "window" 1500 0
  if grep -Ei 'qml|qrc:|ReferenceError|TypeError|SyntaxError|is not a type|Cannot assign' \
      "$work/stderr"; then
    fail "the QML engine reported problems"
  fi
  ;;
closelarge)
  # A scene too large to take apart one node after another: the program ends without doing so,
  # and what an end must do is done all the same.
  python3 - "$work/large.blockwerk" <<'PY'
import json, sys
box = lambda i: {"kind": "Cuboid", "color": "#4682b4", "xExtent": 0.8, "yExtent": 0.6,
                 "zExtent": 1, "transform": {"translation": [i % 32 - 16, i // 32 - 11, 1],
                                             "rotation": [0, 0, 15], "scale": [1, 1, 1]}}
json.dump({"format": "blockwerk-scene", "version": 1, "objects": [box(i) for i in range(600)]},
          open(sys.argv[1], "w"))
PY
  "$app" "$work/large.blockwerk" 2>"$work/stderr" &
  close_and_expect $! "window" 3000 0
  if grep -Ei 'qml|qrc:|ReferenceError|TypeError|SyntaxError|is not a type|Cannot assign' \
      "$work/stderr"; then
    fail "the QML engine reported problems"
  fi
  left=$(find "$work/data" -name '*.lock' -o -name 'session-*' 2>/dev/null)
  [ -z "$left" ] || fail "recovery files left behind: $left"
  ;;
nodisplay)
  # Each case: how the display is (not) given, then the arguments.
  cases=("unset|" "unreachable :987|" "unreachable option|-display :988")
  for case in "${cases[@]}"; do
    how=${case%%|*} args=${case#*|}
    case "$how" in
      unset) env -u DISPLAY "$app" $args >"$work/stdout" 2>"$work/stderr" ;;
      unreachable*) DISPLAY=${how#unreachable } "$app" $args >"$work/stdout" 2>"$work/stderr" ;;
    esac
    status=$?
    [ "$status" -eq 1 ] || fail "$how: exit status $status, expected 1"
    [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "$how: not one line on stderr"
    grep -q 'display' "$work/stderr" || fail "$how: the line does not name the display"
    [ -s "$work/stdout" ] && fail "$how: output on stdout"
    echo "$how: $(cat "$work/stderr")"
  done
  # The help and version texts need no display at all.
  out=$(env -u DISPLAY "$app" --help 2>"$work/stderr") || fail "--help without a display: status $?"
  grep -qF -- "--version" <<<"$out" || fail "--help without a display printed '$out'"
  out=$(env -u DISPLAY "$app" --version 2>"$work/stderr") \
    || fail "--version without a display: status $?"
  [ "$out" = "Blockwerk 0.1.0" ] || fail "--version without a display printed '$out'"
  ;;
oldgl)
  MESA_GL_VERSION_OVERRIDE=3.3 "$app" 2>"$work/stderr" &
  # The dialog is the only window: closing it ends the process.
  close_and_expect $! "dialog" 500 1
  grep -q 'needs OpenGL 4.1 core profile.*gives OpenGL 3.3' "$work/stderr" \
    || fail "no line saying what was asked and what was found"
  grep -Ei 'qml|qrc:' "$work/stderr" && fail "the main document was loaded"
  cat "$work/stderr"
  ;;
*)
  echo "unknown mode $mode"
  exit 2
  ;;
esac
echo PASS
