#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test under an X server and a
# session bus with an unlocked keyring.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" -DTOLBRENN_TESTS=ON
cd "${BUILD_DIR:-$here/build}"
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$here/scripts/with_keyring.sh" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 300
