#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, then runs each over its checked-in corpus
# (fuzz/corpus/<target>/):
#
#   bash scripts/fuzz.sh            the long campaign: 1,000,000 inputs per target
#   bash scripts/fuzz.sh --quick    the corpus replayed, then a few seconds per target
#                                   (the test command runs this)
#
# Prints per target the inputs run, the crashes and the coverage (libFuzzer's "cov",
# the instrumented edges reached). Inputs that find new coverage go to
# build-fuzz/found/<target>/ and crashing inputs to build-fuzz/crashes/<target>/, never
# into the source tree; a crash fails the script. FUZZ_RUNS, FUZZ_SECONDS,
# FUZZ_PARALLEL (targets at once: one for the campaign, every core for --quick) and
# FUZZ_TARGETS (names, blank-separated; all by default) change the defaults.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="${FUZZ_BUILD_DIR:-$here/build-fuzz}"
quick=false
[ "${1:-}" = "--quick" ] && quick=true
runs="${FUZZ_RUNS:-1000000}"
seconds="${FUZZ_SECONDS:-5}"
parallel="${FUZZ_PARALLEL:-}"
if [ -z "$parallel" ]; then
  if $quick; then parallel=$(nproc); else parallel=1; fi
fi

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTOLBRENN_FUZZ=ON -DTOLBRENN_TESTS=OFF -DTOLBRENN_BENCH=OFF \
  "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "${launcher[@]}" >/dev/null
cmake --build "$build" --target fuzz_targets --parallel "${FUZZ_BUILD_JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:print_summary=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  for corpus in "$here"/fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi

# One target: the replay of its corpus, then the run; one summary line.
run_target() {
  local target=$1 log="$build/logs/$1.log"
  local found="$build/found/$target" crashes="$build/crashes/$target/"
  rm -rf "$crashes"
  mkdir -p "$found" "$crashes" "$build/logs"
  local program="$build/fuzz/$target" status=0
  "$program" -runs=0 -artifact_prefix="$crashes" "$here/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  if [ $status -eq 0 ]; then
    if $quick; then
      "$program" -max_total_time="$seconds" -artifact_prefix="$crashes" -print_final_stats=1 \
        "$found" "$here/fuzz/corpus/$target" >>"$log" 2>&1 || status=$?
    else
      "$program" -runs="$runs" -artifact_prefix="$crashes" -print_final_stats=1 \
        "$found" "$here/fuzz/corpus/$target" >>"$log" 2>&1 || status=$?
    fi
  fi
  local inputs cov crashed
  inputs=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  cov=$(grep -a -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  crashed=$(find "$crashes" -type f | wc -l)
  printf '%-20s inputs %-9s crashes %-3s coverage %s%s\n' "$target" "${inputs:-0}" "$crashed" "${cov:-?}" \
    "$([ $status -eq 0 ] || echo "  FAILED (see $log)")"
  return $status
}

failed=0
running=0
for target in "${targets[@]}"; do
  if [ $running -ge "$parallel" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
while [ $running -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
