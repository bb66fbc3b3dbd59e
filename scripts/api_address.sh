#!/usr/bin/env bash
# Prints the API address that a build of the application is to use, or nothing when none
# is configured: the environment's TOLBRENN_API_BASE_URL, else the address that the build
# folder given as the first argument was configured with, unless that is the placeholder
# that cmake/BuildSettings.cmake sets when nobody chose one.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$here/build}"
if [ -n "${TOLBRENN_API_BASE_URL:-}" ]; then
  printf '%s\n' "$TOLBRENN_API_BASE_URL"
  exit 0
fi
placeholder=$(sed -n 's/^set(TOLBRENN_API_BASE_URL "\([^"]*\)".*/\1/p' "$here/cmake/BuildSettings.cmake")
cached=""
if [ -f "$build/CMakeCache.txt" ]; then
  cached=$(sed -n 's/^TOLBRENN_API_BASE_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
fi
if [ -n "$cached" ] && [ "$cached" != "$placeholder" ]; then
  printf '%s\n' "$cached"
fi
