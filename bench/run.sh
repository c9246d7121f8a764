#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `make bench BUILD`: speed and memory of Quillgrid's core, converter and editor on one generated
# file, and of the peer tools installed on this machine on the same file, in one run.
#   QG_BENCH_ROWS   rows of the generated file (default 1000000, about 96 MB)
#   QG_BENCH_QUICK  1: fewer runs, peers that take over a second run once (CI's smoke run)
#   QG_BENCH_PEERS  0: measure Quillgrid only, list the peers as skipped
#   QG_BENCH_PEER_TIMEOUT  seconds before a run is given up and shown as a lower bound (default
#                          300, quick 60)
# Nothing is built here: `make bench` has built the targets.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rows=${QG_BENCH_ROWS:-1000000}
quick=${QG_BENCH_QUICK:-0}
runs=5
heavy=10
peer_timeout=300
if [ "$quick" = 1 ]; then
  runs=3
  heavy=1
  peer_timeout=60
fi
peer_timeout=${QG_BENCH_PEER_TIMEOUT:-$peer_timeout}
bench=$build/bench/qg_bench
gen=$build/bench/qg_bench_gen
for tool in "$bench" "$gen"; do
  [ -x "$tool" ] || { echo "bench: $tool is missing; run 'make bench'" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qg-bench.XXXXXX")
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The peers and the editor get a home of their own, so no profile lands in the user's.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache \
  XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export LC_ALL=C.UTF-8 TMPDIR=$work

results=$work/results.tsv
: >"$results"
file=$work/bench.csv
say() { printf 'bench: %s\n' "$*" >&2; }
have() { command -v "$1" >/dev/null 2>&1; }
skip() { printf 'S\t%s\t%s\n' "$1" "$2" >>"$results"; }
# measure NAME OUTPUT-FILE-OR-EMPTY HEAVY-SECONDS TIMEOUT COMMAND...
measure() {
  local name=$1 output=$2 heavy_s=$3 timeout=$4
  shift 4
  say "$name"
  "$bench" time --name "$name" --runs "$runs" --heavy "$heavy_s" --timeout "$timeout" \
    ${output:+--output "$output"} -- "$@" >>"$results"
}

say "generating $rows rows"
"$gen" "$rows" "$file"
size=$(stat -c %s "$file")
say "file: $((size / 1000000)) MB"

say "core phases ($runs runs each)"
"$bench" run "$file" --runs "$runs" >>"$results" || say "a core phase failed (see the table)"

convert=$build/src/quillgrid-convert
if [ -x "$convert" ]; then
  for fmt in csv html xml; do
    measure "convert.$fmt" "$work/out.$fmt" "$heavy" "$peer_timeout" "$convert" "$file" "$work/out.$fmt"
  done
else
  for fmt in csv html xml; do skip "convert.$fmt" "quillgrid-convert not built"; done
fi

# The editor, started with the file, until the grid with the document has been painted.
editor=$build/src/quillgrid
if [ ! -x "$editor" ]; then
  skip editor.start "quillgrid not built"
else
  platform=xcb
  if [ -z "${DISPLAY:-}" ] && have Xvfb; then
    fifo=$work/xvfb.fifo
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xvfb_pid=$!
    read -r -t 20 n <"$fifo" && export DISPLAY=:$n
  fi
  [ -z "${DISPLAY:-}" ] && platform=offscreen
  QT_QPA_PLATFORM=$platform QUILLGRID_EXIT_AFTER_SHOW=1 QUILLGRID_CONFIG_DIR=$work/config \
    measure editor.start "" "$heavy" 300 "$editor" "$file"
fi

# Peers.
if [ "${QG_BENCH_PEERS:-1}" = 0 ]; then
  for peer in cat grep_absent grep_absent_accented grep_common mlr_filter mlr_cat mlr_sort gnu_sort soffice_csv soffice_html ssconvert_csv ssconvert_html; do
    skip "peer.$peer" "QG_BENCH_PEERS=0"
  done
  have() { return 1; }
  skip() { :; }
fi
if have cat; then measure peer.cat "" "$heavy" "$peer_timeout" cat "$file"; fi
# The texts the core's search phase looks for (qg_bench.cpp): grep counts the lines holding them;
# it finds no text at all as exit status 1, which is no failure here.
grep_count='grep -c -i -- "$1" "$2" || [ $? = 1 ]'
if have grep; then
  measure peer.grep_absent "" "$heavy" "$peer_timeout" bash -c "$grep_count" _ "no such text" "$file"
  measure peer.grep_absent_accented "" "$heavy" "$peer_timeout" bash -c "$grep_count" _ \
    "Ödegärd café" "$file"
  measure peer.grep_common "" "$heavy" "$peer_timeout" bash -c "$grep_count" _ order "$file"
else
  for peer in grep_absent grep_absent_accented grep_common; do skip "peer.$peer" "grep not installed"; done
fi
if have mlr; then
  measure peer.mlr_filter "" "$heavy" "$peer_timeout" mlr --csv filter \
    'any($*, func(k,v) { return string(v) =~ "order"i })' "$file"
  measure peer.mlr_cat "" "$heavy" "$peer_timeout" mlr --csv cat "$file"
  measure peer.mlr_sort "" "$heavy" "$peer_timeout" mlr --csv sort -c name "$file"
else
  skip peer.mlr_filter "miller not installed"
  skip peer.mlr_cat "miller not installed"
  skip peer.mlr_sort "miller not installed"
fi
if have sort; then
  measure peer.gnu_sort "" "$heavy" "$peer_timeout" sort -t, -k3,3 -T "$work" "$file"
else
  skip peer.gnu_sort "GNU sort not installed"
fi
if have soffice; then
  lo_profile="-env:UserInstallation=file://$work/lo-profile"
  lo_in="--infilter=CSV:44,34,76,1"
  # The first start of a new profile is slow; it is not what is measured.
  say "LibreOffice warm-up"
  head -n 3 "$file" >"$work/warm.csv"
  soffice --headless "$lo_profile" "$lo_in" --convert-to csv --outdir "$work/lo-warm" \
    "$work/warm.csv" >/dev/null 2>&1 || true
  measure peer.soffice_csv "$work/lo/bench.csv" "$heavy" "$peer_timeout" soffice --headless \
    "$lo_profile" "$lo_in" --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1" \
    --outdir "$work/lo" "$file"
  measure peer.soffice_html "$work/lo/bench.html" "$heavy" "$peer_timeout" soffice --headless \
    "$lo_profile" "$lo_in" --convert-to html --outdir "$work/lo" "$file"
  rm -rf "$work/lo"
else
  skip peer.soffice_csv "LibreOffice not installed"
  skip peer.soffice_html "LibreOffice not installed"
fi
if have ssconvert; then
  measure peer.ssconvert_csv "$work/gn.csv" "$heavy" "$peer_timeout" ssconvert "$file" "$work/gn.csv"
  measure peer.ssconvert_html "$work/gn.html" "$heavy" "$peer_timeout" ssconvert "$file" "$work/gn.html"
else
  skip peer.ssconvert_csv "Gnumeric not installed"
  skip peer.ssconvert_html "Gnumeric not installed"
fi

cp "$results" "$build/bench/results.tsv"
"$bench" report "$file" "$results" | tee "$build/bench/report.txt"
# The editor's responsiveness: the longest time its event loop is blocked by a command.
if [ -x "$build/bench/qg_bench_ui" ]; then
  say "window responsiveness"
  {
    printf '\nLongest time the window is blocked (goal < 50 ms): command, ms, whole command s\n'
    "$build/bench/qg_bench_ui" "$file" --runs "$([ "$quick" = 1 ] && echo 1 || echo 3)" 2>/dev/null
  } | tee -a "$build/bench/report.txt"
fi
say "results kept in $build/bench/results.tsv and report.txt"
