#!/usr/bin/env bash
# Builds and runs the start-up benchmark: the bundle's launcher against a bare GTK window,
# each from its spawn to its first frame on screen, with the ratio. It needs an X display,
# so it runs inside xvfb-run; extra arguments go to Google Benchmark
# (for example --benchmark_filter=bare).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$here/build}"
[ -f "$build/build.ninja" ] || cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
cmake --build "$build" --target startup_bench
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/startup_bench" "$@"
