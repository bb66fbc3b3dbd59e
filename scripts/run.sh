#!/usr/bin/env bash
# Sets up a fresh machine, builds the bundle and starts the application against the
# configured API address (TOLBRENN_API_BASE_URL, or the one build/ was configured with).
# Without one, it starts the demonstration backend and the application against it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$here/build}"
api=$("$here/scripts/api_address.sh" "$build")
if [ -z "$api" ]; then
  echo "No API address is configured (set TOLBRENN_API_BASE_URL to the server's address with its scheme):" \
    "starting the application against the demonstration backend on 127.0.0.1; any e-mail address and" \
    "password sign in." >&2
  exec "$here/scripts/demo.sh" "$@"
fi
echo "Starting the application against $api." >&2
"$here/scripts/setup.sh"
"$here/scripts/build.sh" -DTOLBRENN_TESTS=OFF -DTOLBRENN_BENCH=OFF "-DTOLBRENN_API_BASE_URL=$api"
exec "$build/bundle/tolbrenn" "$@"
