#!/usr/bin/env bash
# Feeds seeded random mutations of the example scenes to `blockwerk --export` and fails on any
# run that does not end with 0 (and nothing but the objects left out on standard error), or with
# 1 and one line: a crash, a sanitizer
# report, a hang or a chatty refusal. A third of the runs flip any bits; the others leave JSON's
# punctuation and white space alone and write only digits, or only printable characters, so that
# the mutations reach past the parser into the values.
#
#   fuzz-export.sh PROGRAM EXAMPLES_DIR FAILURES_DIR [RUNS_PER_EXAMPLE [SEEDS_DIR...]]
#
# Beside the examples, every scene in the SEEDS_DIRs is mutated too: files at the reader's limits
# and files of the format's later versions (groups, mirrors, holes), so that the mutations start
# next to the edges and reach the newer readers.
#
# A failing input is kept in FAILURES_DIR with the command that reproduces it.
set -uo pipefail

program=$1
examples=$2
failures=$3
runs=${4:-100}
seeds=("${@:5}")
command -v zzuf >/dev/null || { echo "zzuf is not installed: run scripts/install-deps.sh"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A sanitizer's own exit code must not pass for the program's refusal.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}exitcode=86"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}exitcode=87"
# In the sanitizer build the runtime is preloaded for the program alone (the test passes it in
# BLOCKWERK_PROGRAM_PRELOAD): the shell, zzuf and the other tools are not ours to check.
preload=${BLOCKWERK_PROGRAM_PRELOAD:-}
unset LD_PRELOAD DISPLAY WAYLAND_DISPLAY
export program work failures preload

run_one() {
  local example=$1 seed=$2
  local suffixes=(stl 3mf glb gltf obj)
  local name input output errors rc mode=()
  name=$(basename "$example" .blockwerk)-$seed
  input=$work/$name.blockwerk
  output=$work/$name.${suffixes[seed % 5]}
  errors=$work/$name.err
  case $((seed % 3)) in
    0) mode=(-r 0.0005:0.01) ;;
    1) mode=(-r 0.001:0.02 -P '{}[]":, \n' -R '\x00-\x2f\x3a-\xff') ;;
    2) mode=(-r 0.001:0.02 -P '{}[]":, \n' -R '\x00-\x1f\x22\x2c\x5b\x5d\x7b\x7d\x7f-\xff') ;;
  esac
  zzuf -s "$seed" "${mode[@]}" <"$example" >"$input"
  if [ -n "$preload" ]; then
    timeout 60 env LD_PRELOAD="$preload" "$program" --export "$output" "$input" 2>"$errors" >/dev/null
  else
    timeout 60 "$program" --export "$output" "$input" 2>"$errors" >/dev/null
  fi
  rc=$?
  local lines
  lines=$(wc -l <"$errors")
  local verdict=""
  case $rc in
    # A written file may come with one warning line for each object left out and for each part a
    # slicer will move, and nothing else.
    0) [ "$(grep -vcE '^blockwerk: warning: .* (left out: |reaches .* below the plate|floats .* above the plate)' "$errors")" -eq 0 ] || verdict="exit 0 with messages" ;;
    1) [ "$lines" -eq 1 ] || verdict="exit 1 with $lines lines" ;;
    124) verdict="no end within 60 s" ;;
    *) verdict="exit $rc" ;;
  esac
  grep -qE 'Sanitizer|runtime error' "$errors" && verdict="sanitizer report"
  rm -f "$output"
  if [ -n "$verdict" ]; then
    mkdir -p "$failures"
    cp "$input" "$failures/"
    echo "FAIL $name: $verdict; reproduce: $program --export out.${output##*.} $failures/$name.blockwerk"
    sed 's/^/    /' "$errors" | head -20
    return 1
  fi
  echo "ok $name exit $rc"
}
export -f run_one

jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
mapfile -t scenes < <(find "$examples" "${seeds[@]}" -name '*.blockwerk' | sort)
[ ${#scenes[@]} -gt 0 ] || { echo "no example scenes in $examples"; exit 1; }
for scene in "${scenes[@]}"; do
  for seed in $(seq 1 "$runs"); do echo "$scene $seed"; done
done | xargs -P "$jobs" -n 2 bash -c 'run_one "$0" "$1"' >"$work/log"
status=$?
total=$(grep -c '^ok\|^FAIL' "$work/log")
refused=$(grep -c ' exit 1$' "$work/log")
grep '^FAIL' -A20 "$work/log"
echo "$total runs: $((total - refused - $(grep -c '^FAIL' "$work/log"))) exported, $refused refused, $(grep -c '^FAIL' "$work/log") failed"
[ $status -eq 0 ] && [ "$total" -eq $((${#scenes[@]} * runs)) ]
