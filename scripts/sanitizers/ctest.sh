#!/usr/bin/env bash
# Runs the whole test suite of a sanitizer build (QUORVEL_SANITIZE=ON, see the
# README) under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
# Every process writes its reports to one folder, the programs the tests start
# included, so that a child's report is not lost with its output; the run fails
# when any report was written.
#   scripts/sanitizers/ctest.sh [BUILD_DIR] [ctest arguments...]
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-san}
shift || true
reports=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-san.XXXXXX")

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"

(cd "$build" && ctest -j3 --output-on-failure "$@")
status=$?

if compgen -G "$reports/*" > /dev/null; then
  echo "Sanitizer reports in $reports:"
  for f in "$reports"/*; do
    echo "== $f"
    head -60 "$f"
  done
  exit 1
fi
rmdir "$reports"
exit $status
