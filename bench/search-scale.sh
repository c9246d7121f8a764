#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `bench/search-scale.sh BUILD`: how the search behind Find, Replace and the row filter grows from
# a small generated file to a large one (default 1,000,000 and 10,000,000 rows), with grep -c -i
# and mlr filter on the same files in the same minutes. Replace all is also timed on a fresh
# document each run (its first run, when the changed rows become editable) and split into its
# search (with the reading of those rows) and what the window does after it. Nothing is built here.
#   QG_SCALE_ROWS          the sizes, smallest first (default "1000000 10000000")
#   QG_SCALE_RUNS          runs per figure (default 3)
#   QG_SCALE_PEER_TIMEOUT  seconds before a peer run is given up, shown as a lower bound
#                          (default 120; mlr needs minutes for 10M rows)
#   QG_SCALE_PEERS         0: no peers
#   QG_SCALE_KEEP          1: keep the generated files for the next run
# The files are generated into BUILD/bench/scale/ (the generator's fixed seed makes the same bytes
# every time), reused while kept, and removed at the end otherwise: 10M rows take about 1 GB.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
sizes=${QG_SCALE_ROWS:-"1000000 10000000"}
runs=${QG_SCALE_RUNS:-3}
peer_timeout=${QG_SCALE_PEER_TIMEOUT:-120}
bench=$build/bench/qg_bench
gen=$build/bench/qg_bench_gen
for tool in "$bench" "$gen"; do
  [ -x "$tool" ] || { echo "search-scale: $tool is missing; build the bench targets" >&2; exit 1; }
done
data=$build/bench/scale
mkdir -p "$data"
work=$(mktemp -d "${TMPDIR:-/tmp}/qg-scale.XXXXXX")
cleanup() {
  rm -rf "$work"
  if [ "${QG_SCALE_KEEP:-0}" != 1 ]; then rm -f "$data"/bench-*.csv "$data"/bench-*.csv.part; fi
}
trap cleanup EXIT
export LC_ALL=C.UTF-8 TMPDIR=$work HOME=$work/home
mkdir -p "$HOME"
say() { printf 'search-scale: %s\n' "$*" >&2; }
have() { command -v "$1" >/dev/null 2>&1; }

grep_count='grep -c -i -- "$1" "$2" || [ $? = 1 ]'
for rows in $sizes; do
  file=$data/bench-$rows.csv
  if [ ! -s "$file" ]; then
    say "generating $rows rows"
    "$gen" "$rows" "$file.part"
    mv "$file.part" "$file"  # a file cut short by an interrupted run is never reused
  fi
  out=$work/results-$rows.tsv
  say "$rows rows: search ($runs runs)"
  "$bench" phase search "$file" --runs "$runs" --search-only 1 >>"$out"
  say "$rows rows: find ($runs runs)"
  "$bench" phase find "$file" --runs "$runs" >>"$out"
  say "$rows rows: replace all in its parts, on fresh documents ($runs runs)"
  "$bench" phase replace "$file" --runs "$runs" >>"$out"
  if [ "${QG_SCALE_PEERS:-1}" != 0 ]; then
    if have grep; then
      for pair in "grep_absent:no such text" "grep_absent_accented:Ödegärd café" "grep_common:order"; do
        say "$rows rows: ${pair%%:*}"
        "$bench" time --name "peer.${pair%%:*}" --runs "$runs" --timeout "$peer_timeout" -- \
          bash -c "$grep_count" _ "${pair#*:}" "$file" >>"$out"
      done
    fi
    if have mlr; then
      say "$rows rows: mlr filter"
      "$bench" time --name peer.mlr_filter --runs 1 --timeout "$peer_timeout" -- mlr --csv filter \
        'any($*, func(k,v) { return string(v) =~ "order"i })' "$file" >>"$out"
    fi
  fi
done

# The table: medians per size, how much each grows against the first size (10x the rows: 10 is
# linear), and ours against the peer doing the same work at each size (peer / ours: above 1 means
# Quillgrid is faster).
first=${sizes%% *}
awk -F'\t' -v sizes="$sizes" -v first="$first" -v dir="$work" '
BEGIN {
  n = split(sizes, size, " ")
  for (i = 1; i <= n; ++i) {
    f = dir "/results-" size[i] ".tsv"
    while ((getline line < f) > 0) {
      split(line, x, "\t")
      if (x[1] != "R") continue
      med[x[2], size[i]] = x[3]
      note[x[2], size[i]] = x[8]
    }
  }
  split("core.search_absent core.search_absent_accented core.filter_rows core.replace_all core.replace_all_first core.replace_find core.replace_apply core.replace_save core.find_absent core.find_last peer.grep_absent peer.grep_absent_accented peer.grep_common peer.mlr_filter", names, " ")
  peer["core.search_absent"] = "peer.grep_absent"
  peer["core.search_absent_accented"] = "peer.grep_absent_accented"
  peer["core.filter_rows"] = "peer.mlr_filter"
  peer["core.replace_all"] = "peer.grep_common"
  printf "%-30s", "figure (median s)"
  for (i = 1; i <= n; ++i) printf " %12s", size[i] " rows"
  for (i = 2; i <= n; ++i) printf " %10s", "x vs " first
  for (i = 1; i <= n; ++i) printf " %14s", "peer/ours " size[i]
  printf "\n"
  for (k = 1; k in names; ++k) {
    m = names[k]
    printf "%-30s", m
    for (i = 1; i <= n; ++i) printf " %12s", ((m, size[i]) in med) ? sprintf("%.3f", med[m, size[i]]) : "-"
    for (i = 2; i <= n; ++i) {
      a = med[m, first]; b = med[m, size[i]]
      printf " %10s", (a > 0 && b > 0) ? sprintf("%.2f", b / a) : "-"
    }
    for (i = 1; i <= n; ++i) {
      p = (m in peer) ? med[peer[m], size[i]] : 0; o = med[m, size[i]]
      t = (m in peer && note[peer[m], size[i]] == "timed out") ? ">" : ""
      printf " %14s", (p > 0 && o > 0) ? t sprintf("%.2f", p / o) " " substr(peer[m], 6) : "-"
    }
    printf "\n"
  }
}'
