#!/usr/bin/env bash
# Builds and runs the benchmarks of the store, the sync engine, the map and the start-up,
# each against its floor in the same run, with the ratio: the store's applied rows and
# local updates, the first snapshot with the longest main-loop stall during it, the map's
# frame against its tiles alone, one refresh of the live map against the map drawing its
# pins alone, the local-first concrete day against reading its two
# scopes' rows alone, then the bundle's launcher against a bare GTK window, each from its
# spawn to its first frame on screen. The start-up needs an X display, so it runs inside
# xvfb-run; extra arguments go to Google Benchmark there (for example
# --benchmark_filter=bare).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$here/build}"
[ -f "$build/build.ninja" ] || cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
cmake --build "$build" --target store_bench sync_bench map_bench startup_bench concrete_day_bench live_map_bench
"$build/bench/store_bench"
"$build/bench/sync_bench"
"$build/bench/concrete_day_bench"
xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/map_bench"
xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/live_map_bench"
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/startup_bench" "$@"
