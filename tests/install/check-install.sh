#!/usr/bin/env bash
# check-install.sh <cmake> <build dir> <prefix> <xwindowprobe helper>
# Installs into <prefix> (emptied first), validates the desktop entry, the file type and the icon,
# then starts the installed executable on an installed example scene, lets it run for a moment and
# closes its window as a user would. Fails if the program never shows a window, does not show the
# scene's name, dies early, exits with a non-zero status, or keeps its settings anywhere but in the
# private folders the run gives it: the user's own settings and files are never touched.
set -euo pipefail
cmake=$1 build=$2 prefix=$3 xwindowprobe=$4
id=blockwerk

fail() { echo "FAIL: $*" >&2; exit 1; }

# A sanitizer build preloads its runtime for the program alone (see CMakeLists.txt): the shell and
# the tools here are not ours to check.
app_preload=${BLOCKWERK_PROGRAM_PRELOAD-}

# Settings, recent files and recovery copies of this run only.
home=$(mktemp -d)
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_STATE_HOME=$home/state
cleanup() { rm -rf "$home"; }
trap cleanup EXIT

rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

app=$prefix/bin/$id
desktop=$prefix/share/applications/$id.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/$id.svg
mime=$prefix/share/mime/packages/$id.xml
example=$prefix/share/$id/examples/shapes.blockwerk
[ -x "$app" ] || fail "$app is not installed"
[ -f "$desktop" ] || fail "$desktop is not installed"
[ -f "$icon" ] || fail "$icon is not installed"
[ -f "$mime" ] || fail "$mime is not installed"
[ -f "$example" ] || fail "$example is not installed"

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
# The entry must start what was installed and name the icon by its theme name.
grep -qx "Exec=$id %f" "$desktop" || fail "Exec= does not start $id with the file (%f)"
grep -qx "MimeType=application/x-$id;" "$desktop" || fail "MimeType= does not declare the scene type"
grep -qx "Icon=$id" "$desktop" || fail "Icon= does not name $id"
xmllint --noout "$icon" || fail "$icon is not well-formed XML"
grep -q '<svg' "$icon" || fail "$icon is not an SVG image"
xmllint --noout "$mime" || fail "$mime is not well-formed XML"
[ "$(xmllint --xpath "string(//*[local-name()='mime-type']/@type)" "$mime")" = "application/x-$id" ] \
  || fail "$mime does not define application/x-$id"
[ "$(xmllint --xpath "string(//*[local-name()='glob']/@pattern)" "$mime")" = "*.$id" ] \
  || fail "$mime does not match *.$id"

[ -n "${DISPLAY:-}" ] || fail "no X display; run the suite through scripts/headless.sh"

# Run from an unrelated folder, so nothing can come from the source or build tree.
cd "$prefix"
LD_PRELOAD=$app_preload "$app" "$example" &
pid=$!
trap 'kill -9 "$pid" 2>/dev/null || true; cleanup' EXIT

# Wait for the main window (Qt tags it with the process id); a load failure exits without one.
window=""
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || break
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  if kill -0 "$pid" 2>/dev/null; then
    fail "no window within 60 s"
  fi
  status=0
  wait "$pid" || status=$?
  fail "the installed program exited with status $status before showing a window"
fi

# Running for a while is the check here: painting frames must not bring the program down.
sleep 2
title=$(xdotool getwindowname "$window")
case $title in
  "shapes.blockwerk — Blockwerk") ;;
  *) fail "the window is titled '$title', not after the scene it was started with" ;;
esac
kill -0 "$pid" 2>/dev/null || { status=0; wait "$pid" || status=$?;
  fail "the installed program died while running (status $status)"; }

"$xwindowprobe" close "$pid" 10 0 >/dev/null || fail "could not ask window $window to close"
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "still running 30 s after its window was closed"
status=0
wait "$pid" || status=$?
trap cleanup EXIT
[ "$status" -eq 0 ] || fail "the installed program exited with status $status after a normal close"
# The scene it opened is among the recent files of the private folder, which shows where the
# program keeps its settings.
grep -q "shapes.blockwerk" "$XDG_CONFIG_HOME/Ferrowind/Blockwerk.conf" 2>/dev/null \
  || fail "the program kept its settings outside the private folder $XDG_CONFIG_HOME"
echo "installed program ran and closed with status 0"
