#!/usr/bin/env bash
# Configures every combination of the tests and benchmarks options once, in throw-away
# build folders: a target that one combination needs and does not define fails here
# (targets are the only link items that the build accepts), long before a link would.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for tests in ON OFF; do
  for bench in ON OFF; do
    if ! cmake -S "$here" -B "$scratch/$tests-$bench" -G Ninja -Wno-dev \
        -DTOLBRENN_TESTS=$tests -DTOLBRENN_BENCH=$bench >"$scratch/$tests-$bench.log" 2>&1; then
      echo "Configuring with TOLBRENN_TESTS=$tests TOLBRENN_BENCH=$bench failed:" >&2
      cat "$scratch/$tests-$bench.log" >&2
      exit 1
    fi
  done
done
echo "Every combination of TOLBRENN_TESTS and TOLBRENN_BENCH configures."
