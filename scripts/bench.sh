#!/usr/bin/env bash
# Builds and runs every benchmark of bench/, each printing its figure against its floor in
# the same run, with the ratio (and its goal where it has one): the store's applied rows
# and local updates, the first snapshot with the longest main-loop stall during it, the
# concrete day, the alerts and missions pages, the construction sites list, the local CRM
# leads and clients, and a vehicle's page of papers (each against the same reading of a
# store that holds only what is shown, or a plain SELECT), the fleet list's recompute, the
# resident memory after a first snapshot of 200,000 rows against the client idle, the
# recorder's main loop, a document photo's processing against its decode and encode; then
# the map's frame against its tiles alone, the site circles layer, one refresh of the live
# map against the map drawing its pins alone, the fleet list of 10,000 vehicles scrolled
# frame by frame, the stock list of 5,000 items, the stock count of 3,000 lines searched,
# the purchase orders list searched and a route playback tick, then the bundle's launcher
# against a bare GTK window and a bare gtkmm form, each from its spawn to its first frame on
# screen, with where the launcher's time goes. The drawing
# benchmarks need an X display, so they run inside xvfb-run; extra arguments go to Google
# Benchmark in the start-up one (for example --benchmark_filter=bare).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$here/build}"
headless=(store_bench sync_bench concrete_day_bench alerts_page_bench missions_page_bench sites_list_bench
          crm_lists_bench documents_page_bench fleet_list_bench memory_bench recorder_bench scan_frame_bench)
drawing=(map_bench site_map_layer_bench live_map_bench fleet_scroll_bench stock_list_bench count_screen_bench
         office_orders_bench route_playback_bench)
[ -f "$build/build.ninja" ] || cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
cmake --build "$build" --target "${headless[@]}" "${drawing[@]}" startup_bench
for bench in "${headless[@]}"; do "$build/bench/$bench"; done
for bench in "${drawing[@]}"; do xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/$bench"; done
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/startup_bench" "$@"
