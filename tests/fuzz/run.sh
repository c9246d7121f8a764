#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target of a build folder for a time budget each, starting from the seed corpora
# in the repository; the corpus grown on the way stays in the build folder. Any crash, leak,
# undefined-behaviour report or timeout fails the run; the input that caused it is kept beside.
# Targets run side by side, as many at once as there are processors (FUZZ_JOBS to choose).
# Usage: tests/fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET
set -uo pipefail
build=${1:?build folder}
seconds=${2:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
work=$build/fuzz-work
mkdir -p "$work"

# One target: its result line on standard output, exit status 1 when it failed.
fuzz_one() {
  local target=$1 name corpus log rc execs
  name=$(basename "$target")
  corpus=$work/$name/corpus
  mkdir -p "$corpus" "$work/$name/crashes"
  log=$work/$name/log.txt
  # -timeout: one input must not take seconds; -rss_limit_mb: memory must stay bounded.
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/$name/crashes/" "$corpus" "$seeds/${name#fuzz_}" >"$log" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  if [ $rc -eq 0 ]; then
    echo "$name: clean, ${execs:-?} executions in ${seconds} s"
    return 0
  fi
  {
    echo "$name: FAILED (exit $rc), see $log"
    grep -m 20 -E 'ERROR|fault|runtime error|SUMMARY|Test unit written' "$log" | sed 's/^/    /'
  }
  return 1
}
export -f fuzz_one
export work seconds seeds

targets=()
for target in "$build"/tests/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] && targets+=("$target")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/tests/fuzz" >&2; exit 1; }
# xargs ends with 123 when any target failed; each target's lines come out whole.
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'out=$(fuzz_one "$1"); rc=$?; echo "$out"; exit $rc' _ {}
