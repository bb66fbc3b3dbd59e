#!/usr/bin/env bash
# Sets up a fresh machine, builds the bundle and starts the application.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" -DTOLBRENN_TESTS=OFF -DTOLBRENN_BENCH=OFF
exec "${BUILD_DIR:-$here/build}/bundle/tolbrenn" "$@"
