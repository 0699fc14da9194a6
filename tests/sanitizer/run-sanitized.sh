#!/usr/bin/env bash
# run-sanitized.sh <command> [<argument>...]: runs one test of the sanitizer build, with the
# sanitizer runtime (BLOCKWERK_PROGRAM_PRELOAD) preloaded for the test alone; this shell runs
# without it. LeakSanitizer stops every thread at exit to scan them, and now and then its tracer
# crashes by itself ("Tracer caught signal 11") after the test has passed, more often with Mesa's
# threads winding down. That says nothing about the test, so such a run is repeated once. Every
# other failure stands: a failed Qt Test check, a sanitizer error, a leak report. A script's own
# failure line may follow from the crash (the program it ran exited with 1), so it does not
# count against the repeat; a failure that does not come from the crash comes back in it.
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT

run() {
  LD_PRELOAD=${BLOCKWERK_PROGRAM_PRELOAD-} "$@" 2>&1 | tee "$log"
  return "${PIPESTATUS[0]}"
}

only_the_leak_checker_crashed() {
  grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
    ! grep -q -e "FAIL!" -e "ERROR: AddressSanitizer" -e "ERROR: LeakSanitizer" \
      -e "runtime error:" "$log"
}

run "$@" && exit 0
status=$?
if only_the_leak_checker_crashed; then
  echo "run-sanitized.sh: the leak checker itself crashed at exit; running the test once more" >&2
  run "$@" && exit 0
  status=$?
fi
exit "$status"
