#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `make bench BUILD`: speed and memory of Quillgrid's core, converter and editor on one generated
# file, and of the peer tools installed on this machine on the same file, in one run.
#   QG_BENCH_ROWS   rows of the generated file (default 1000000, about 96 MB)
#   QG_BENCH_QUICK  1: fewer runs, peers that take over a second run once (CI's smoke run)
#   QG_BENCH_PEERS  0: measure Quillgrid only, list the peers as skipped
#   QG_BENCH_PEER_TIMEOUT  seconds before a run is given up and shown as a lower bound (default
#                          300, quick 60)
#   QG_BENCH_CPU     1: time the core phases in CPU seconds of the process, for loaded machines
#   QG_BENCH_SECOND  0: skip the second, independently shaped file (ids with leading zeros,
#                    accents, CJK, quoted commas and line breaks, empty cells)
#   QG_BENCH_LARGE   rows of an extra, large scale (10000000 for ten million; default none): the
#                    core's open, sort and save phases are run on it too and their growth from
#                    the main scale reported. Its file (about 1 GB at 10M rows) is generated once
#                    into BUILD/bench/ and reused; QG_BENCH_KEEP_LARGE=0 removes it afterwards.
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
  for fmt in csv html xml xlsx json md; do
    measure "convert.$fmt" "$work/out.$fmt" "$heavy" "$peer_timeout" "$convert" "$file" "$work/out.$fmt"
  done
  # Reading a workbook: the file as the converter writes it to xlsx, back to CSV (the peers read
  # the same workbook below).
  say "making the workbook read back"
  "$convert" "$file" "$work/book.xlsx" || rm -f "$work/book.xlsx"
  if [ -s "$work/book.xlsx" ]; then
    measure convert.from_xlsx "$work/back.csv" "$heavy" "$peer_timeout" "$convert" "$work/book.xlsx" "$work/back.csv"
  else
    skip convert.from_xlsx "the workbook could not be written"
  fi
else
  for fmt in csv html xml xlsx json md from_xlsx; do skip "convert.$fmt" "quillgrid-convert not built"; done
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
  for peer in cat grep_absent grep_absent_accented grep_common mlr_filter mlr_cat mlr_sort mlr_sort_number mlr_stats1 mlr_count_distinct_city mlr_filter_number mlr_json mlr_reorder mlr_fill_down mlr_nest mlr_head_g mlr_count_distinct sort_u gnu_sort gnu_sort_number soffice_csv soffice_html soffice_xlsx soffice_from_xlsx ssconvert_csv ssconvert_html ssconvert_xlsx ssconvert_from_xlsx; do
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
  measure peer.mlr_json "" "$heavy" "$peer_timeout" mlr --icsv --ojson cat "$file"
  measure peer.mlr_sort_number "" "$heavy" "$peer_timeout" mlr --csv sort -nf amount "$file"
  measure peer.mlr_stats1 "" "$heavy" "$peer_timeout" mlr --csv stats1 -a count,sum,mean,min,max \
    -f amount "$file"
  measure peer.mlr_count_distinct_city "" "$heavy" "$peer_timeout" mlr --csv count-distinct -f city "$file"
  measure peer.mlr_filter_number "" "$heavy" "$peer_timeout" mlr --csv filter '$amount > 1000' "$file"
  # The peers of the reshaping commands (core.move_column, fill_down, split_column,
  # remove_duplicates); they read and write the whole file, ours change the open document.
  measure peer.mlr_reorder "" "$heavy" "$peer_timeout" mlr --csv reorder -f city "$file"
  measure peer.mlr_fill_down "" "$heavy" "$peer_timeout" mlr --csv fill-down -a "$file"
  measure peer.mlr_nest "" "$heavy" "$peer_timeout" mlr --csv nest --explode --values \
    --across-fields -f name --nested-fs ' ' "$file"
  measure peer.mlr_head_g "" "$heavy" "$peer_timeout" mlr --csv head -n 1 -g name "$file"
  measure peer.mlr_count_distinct "" "$heavy" "$peer_timeout" mlr --csv count-distinct -f name "$file"
else
  skip peer.mlr_json "miller not installed"
  skip peer.mlr_filter "miller not installed"
  skip peer.mlr_cat "miller not installed"
  skip peer.mlr_sort "miller not installed"
  skip peer.mlr_sort_number "miller not installed"
  for peer in mlr_stats1 mlr_count_distinct_city mlr_filter_number; do skip "peer.$peer" "miller not installed"; done
  for peer in mlr_reorder mlr_fill_down mlr_nest mlr_head_g mlr_count_distinct; do skip "peer.$peer" "miller not installed"; done
fi
if have sort; then
  measure peer.gnu_sort "" "$heavy" "$peer_timeout" sort -t, -k3,3 -T "$work" "$file"
  measure peer.gnu_sort_number "" "$heavy" "$peer_timeout" sort -t, -k5,5 -n -T "$work" "$file"
  measure peer.sort_u "" "$heavy" "$peer_timeout" sort -u -t, -k3,3 -T "$work" "$file"
else
  skip peer.gnu_sort "GNU sort not installed"
  skip peer.gnu_sort_number "GNU sort not installed"
  skip peer.sort_u "GNU sort not installed"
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
  measure peer.soffice_xlsx "$work/lo/bench.xlsx" "$heavy" "$peer_timeout" soffice --headless \
    "$lo_profile" "$lo_in" --convert-to xlsx --outdir "$work/lo" "$file"
  if [ -s "$work/book.xlsx" ]; then
    measure peer.soffice_from_xlsx "$work/lo/book.csv" "$heavy" "$peer_timeout" soffice --headless \
      "$lo_profile" --convert-to csv --outdir "$work/lo" "$work/book.xlsx"
  else
    skip peer.soffice_from_xlsx "no workbook to read"
  fi
  rm -rf "$work/lo"
else
  skip peer.soffice_csv "LibreOffice not installed"
  skip peer.soffice_html "LibreOffice not installed"
  skip peer.soffice_xlsx "LibreOffice not installed"
  skip peer.soffice_from_xlsx "LibreOffice not installed"
fi
if have ssconvert; then
  measure peer.ssconvert_csv "$work/gn.csv" "$heavy" "$peer_timeout" ssconvert "$file" "$work/gn.csv"
  measure peer.ssconvert_html "$work/gn.html" "$heavy" "$peer_timeout" ssconvert "$file" "$work/gn.html"
  measure peer.ssconvert_xlsx "$work/gn.xlsx" "$heavy" "$peer_timeout" ssconvert "$file" "$work/gn.xlsx"
  if [ -s "$work/book.xlsx" ]; then
    measure peer.ssconvert_from_xlsx "$work/gn-back.csv" "$heavy" "$peer_timeout" ssconvert "$work/book.xlsx" "$work/gn-back.csv"
  else
    skip peer.ssconvert_from_xlsx "no workbook to read"
  fi
else
  skip peer.ssconvert_csv "Gnumeric not installed"
  skip peer.ssconvert_html "Gnumeric not installed"
  skip peer.ssconvert_xlsx "Gnumeric not installed"
  skip peer.ssconvert_from_xlsx "Gnumeric not installed"
fi

# A python csv peer: read and write every row, and sort by a column (as mlr and GNU sort do).
python_csv() {
  python3 - "$@" <<'PY'
import csv, sys
mode, path, out = sys.argv[1], sys.argv[2], sys.argv[3]
with open(path, newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))
if mode == 'sort':
    col = int(sys.argv[4])
    rows[1:] = sorted(rows[1:], key=lambda r: r[col].casefold() if col < len(r) else '')
with open(out, 'w', newline='', encoding='utf-8') as g:
    csv.writer(g, lineterminator='\r\n').writerows(rows)
PY
}
# The peers that do what the core's phases do, on one file; prefix tells the files apart.
peers_on() {
  local prefix=$1 f=$2
  if [ "${QG_BENCH_PEERS:-1}" = 0 ]; then
    for peer in python_csv python_sort; do skip "$prefix.$peer" "QG_BENCH_PEERS=0"; done
    return
  fi
  if have python3; then
    export -f python_csv
    measure "$prefix.python_csv" "$work/py.csv" "$heavy" "$peer_timeout" bash -c \
      'python_csv copy "$1" "$2"' _ "$f" "$work/py.csv"
    measure "$prefix.python_sort" "$work/py.csv" "$heavy" "$peer_timeout" bash -c \
      'python_csv sort "$1" "$2" 2' _ "$f" "$work/py.csv"
  else
    skip "$prefix.python_csv" "python3 not installed"
    skip "$prefix.python_sort" "python3 not installed"
  fi
}
peers_on peer "$file"

cp "$results" "$build/bench/results.tsv"
"$bench" report "$file" "$results" | tee "$build/bench/report.txt"
# The editor's responsiveness: the longest time its event loop is blocked by a command.
if [ -x "$build/bench/qg_bench_ui" ]; then
  say "window responsiveness"
  {
    printf '\nLongest time the window is blocked (goal < 50 ms): command, ms, whole command s\n'
    printf 'Open: ms to the first screenful painted (goal ~300), s to the whole file, longest block ms\n'
    printf 'Recovery file of 100,000 edited cells: its bytes, ms to copy the cells on the window thread\n'
    "$build/bench/qg_bench_ui" "$file" --runs "$([ "$quick" = 1 ] && echo 1 || echo 3)" 2>/dev/null
  } | tee -a "$build/bench/report.txt"
fi

# The second file: the same core phases and the peers that sort and copy, from the same run.
if [ "${QG_BENCH_SECOND:-1}" != 0 ]; then
  second=$work/records.csv
  results2=$work/results-records.tsv
  : >"$results2"
  say "generating $rows rows of the second shape"
  "$gen" "$rows" "$second" --shape records
  say "core phases on the second file ($runs runs each)"
  "$bench" run "$second" --runs "$runs" >>"$results2" || say "a core phase failed (see the table)"
  saved=$results
  results=$results2
  if have mlr; then
    measure peer.mlr_cat "" "$heavy" "$peer_timeout" mlr --csv cat "$second"
    measure peer.mlr_sort "" "$heavy" "$peer_timeout" mlr --csv sort -c customer "$second"
  fi
  if have sort; then
    measure peer.gnu_sort "" "$heavy" "$peer_timeout" sort -t, -k3,3 -T "$work" "$second"
  fi
  if have soffice; then
    measure peer.soffice_csv "$work/lo/records.csv" "$heavy" "$peer_timeout" soffice --headless \
      "$lo_profile" "$lo_in" --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1" \
      --outdir "$work/lo" "$second"
    rm -rf "$work/lo"
  fi
  peers_on peer "$second"
  results=$saved
  cp "$results2" "$build/bench/results-records.tsv"
  "$bench" report "$second" "$results2" | tee "$build/bench/report-records.txt"
  rm -f "$second"
fi

# The large scale: open, sort and save, and how they grew from the main scale.
if [ -n "${QG_BENCH_LARGE:-}" ]; then
  large=$build/bench/large-$QG_BENCH_LARGE.csv
  if [ ! -s "$large" ]; then
    say "generating $QG_BENCH_LARGE rows into $large (kept for later runs)"
    "$gen" "$QG_BENCH_LARGE" "$large"
  fi
  results3=$work/results-large.tsv
  : >"$results3"
  for phase in open sort sort.distinct sort.text sort.cancel save kinds sort.number sort.two_keys summary profile filter.number; do
    say "core.$phase on $QG_BENCH_LARGE rows"
    "$bench" phase "$phase" "$large" --runs 3 >>"$results3" || say "core.$phase failed"
  done
  cp "$results3" "$build/bench/results-large.tsv"
  "$bench" growth "$results" "$results3" "$large" | tee "$build/bench/report-growth.txt"
  [ "${QG_BENCH_KEEP_LARGE:-1}" = 0 ] && rm -f "$large"
fi
say "results kept in $build/bench/results*.tsv and report*.txt"
