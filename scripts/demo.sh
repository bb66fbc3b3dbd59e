#!/usr/bin/env bash
# Builds the application against the demonstration backend (demo/demo_main.cc) and
# starts both: sign in with any e-mail address and password to see 30 vehicles, their
# drivers, positions and papers. The build lives in build-demo/, apart from the real one,
# because the backend's address is fixed when the application is configured.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
port="${DEMO_PORT:-18480}"
build="${BUILD_DIR:-$here/build-demo}"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLBRENN_TESTS=OFF -DTOLBRENN_BENCH=ON \
  "-DTOLBRENN_API_BASE_URL=http://127.0.0.1:$port"
cmake --build "$build" --target tolbrenn appcode bundle_data demo_backend
"$build/demo/demo_backend" "$port" &
backend=$!
trap 'kill $backend' EXIT
"$build/bundle/tolbrenn" "$@"
