#!/usr/bin/env bash
# Profiles one window measurement with perf and prints where the GUI thread and Qt 3D spend their
# time: the top symbols, and the share of samples in the QML engine and in the core's classes.
#   bench/profile.sh <build dir> <bench_window arguments...>
# e.g. bench/profile.sh build --mode frames --scene blockwerk --kind cuboid --counts 100
# Needs perf (Debian package linux-perf) and an X display (scripts/headless.sh provides one).
set -euo pipefail
build=$(cd "$1" && pwd)
shift
out=$(mktemp -d)
export LP_NUM_THREADS=${LP_NUM_THREADS:-2} QT_QUICK_CONTROLS_STYLE=Default QT_QPA_PLATFORM=xcb
perf record -q -F 499 -g -o "$out/perf.data" -- "$build/bench/bench_window" "$@" >"$out/stdout" 2>/dev/null
grep '^RESULT' "$out/stdout" || true
report() { perf report -i "$out/perf.data" -g none --no-children --stdio "$@" 2>/dev/null \
  | grep -v '^#' | grep '%' > "$out/report" || true; }
report --sort comm,dso
echo "--- where the samples are (thread, library)"
head -25 "$out/report"
report --comms bench_window --sort dso,symbol
echo "--- the GUI thread's top symbols"
head -25 "$out/report"
report --sort symbol
share() { awk -v pat="$1" '$0 ~ pat { sub("%", "", $1); s += $1 } END { printf "%.2f%%", s }' "$out/report"; }
echo "--- QML engine (QV4, bindings, bound signals), all threads: $(share 'QV4::|QQmlBinding|QQmlBoundSignal|QQmlJavaScriptExpression')"
echo "--- core classes (PaintEntity, PaintObject and kinds), all threads: $(share 'PaintEntity|PaintObject|Cuboid::|Sphere::|Cone::|Cylinder::|Torus::|ExtrudedText::|Curve::')"
rm -rf "$out"
