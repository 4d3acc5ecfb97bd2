#!/usr/bin/env bash
# Runs the whole test suite of a sanitizer build (QUORVEL_SANITIZE=ON, see the
# README) under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
# The programs the tests start run under them too: AddressSanitizer and
# LeakSanitizer write every process's reports into one folder, and the whole
# output is searched for UndefinedBehaviorSanitizer's (it ignores log_path when
# it halts), so that a child's report is not lost when its test passes. The run
# fails on a failed test or on any report.
#   scripts/sanitizers/ctest.sh [BUILD_DIR] [ctest arguments...]
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-san}
shift || true
reports=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-san.XXXXXX")
log=$reports/ctest.log

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"

(cd "$build" && ctest -j3 -V "$@") > "$log" 2>&1
status=$?
grep -E '^[0-9]+/[0-9]+ Test +#|tests passed|tests failed|The following tests|^\s+[0-9]+ - ' "$log" | tail -40

found=0
if compgen -G "$reports/asan*" > /dev/null; then
  found=1
  for f in "$reports"/asan*; do
    echo "== $f"
    head -60 "$f"
  done
fi
if grep -q -E 'runtime error:|ERROR: (Address|Leak)Sanitizer' "$log"; then
  found=1
  grep -n -E -A20 'runtime error:|ERROR: (Address|Leak)Sanitizer' "$log" | head -200
fi
if [ $found = 1 ]; then
  echo "Sanitizer reports: see above; the whole output is in $log"
  exit 1
fi
echo "No sanitizer reports; the whole output is in $log"
exit $status
