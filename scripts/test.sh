#!/usr/bin/env bash
# Sets up a fresh machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test under an X server and a session bus with
# an unlocked keyring. The tests' build lives in build-tests/, apart from the application's
# optimised build in build/. Without arguments it then builds the fuzz targets with clang
# in build-fuzz/, replays each one's corpus and runs each for a few seconds
# (scripts/fuzz.sh --quick). Fails when a test run leaves the source tree changed, and
# before building when the feature folders include each other in a circle.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$here/build-tests}"
"$here/scripts/setup.sh"
"$here/scripts/check_build_options.sh"
# A feature includes another only to open its screens and sheets: never in a circle.
"$here/scripts/check_feature_circles.py"

# Only the debug information that a stack trace needs. -O1 costs a tenth more compile time
# than -O0 but keeps the sanitized objects and programs a third smaller.
BUILD_DIR="$build" BUILD_TYPE=Debug "$here/scripts/build.sh" \
  -DTOLBRENN_TESTS=ON -DTOLBRENN_BENCH=ON -DTOLBRENN_SANITIZE=ON \
  "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"

# GTK and fontconfig keep their caches until the process ends: leaks are not reported.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:print_summary=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

before=""
in_git=false
if git -C "$here" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  in_git=true
  before=$(git -C "$here" status --porcelain --untracked-files=all)
fi

cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$here/scripts/with_keyring.sh" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"

# Arguments narrow the run to some tests; the fuzz targets belong to the whole run.
if [ $# -eq 0 ]; then
  "$here/scripts/fuzz.sh" --quick
fi

if $in_git; then
  after=$(git -C "$here" status --porcelain --untracked-files=all)
  if [ "$after" != "$before" ]; then
    echo "The test run changed the source tree; tests must write only into their own temporary folders:" >&2
    diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") >&2 || true
    exit 1
  fi
fi
