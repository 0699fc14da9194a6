#!/usr/bin/env bash
# own-display.sh <command> [<argument>...]: runs the command on an Xvfb server of its own and
# stops the server afterwards; the command's exit status is the script's.
#
# Every test that shows windows runs so: a window that maps over another one makes the X server
# send the other one pointer crossings, which Qt turns into moves without buttons in the middle of
# a drag, and a window that takes the keyboard takes it from the other. With a server each, such
# tests run side by side instead of one after another.
#
# Xvfb chooses a free display number itself (-displayfd) and tells it once it accepts clients, so
# servers started at the same moment, by this suite or by anyone else on the machine, never race
# for one number as xvfb-run -a does.
#
# BLOCKWERK_SCREEN sets the screen (default 1280x1024x24). The sanitizer runtime is kept away from
# the server and this shell: a sanitizer build hands it to the test alone.
set -euo pipefail
screen=${BLOCKWERK_SCREEN:-1280x1024x24}
work=$(mktemp -d)
mkfifo "$work/displayfd"
env -u LD_PRELOAD Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
  3>"$work/displayfd" 2>"$work/xvfb.log" &
server=$!
stop_server() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap stop_server EXIT
trap 'exit 143' TERM INT HUP

number=""
read -r number <"$work/displayfd" || true
if [ -z "$number" ]; then
  echo "own-display.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
status=0
DISPLAY=":$number" "$@" || status=$?
exit $status
