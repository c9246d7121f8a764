#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The benchmark tools themselves: generator options, the command timer, the core phases and the
# report's verdicts. No speed is asserted here; only that figures are produced and judged right.
set -euo pipefail
bench=$1
gen=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export QG_BENCH_NO_HYPERFINE=1

# Generator: same bytes every time, both separators, bad options refused.
"$gen" 200 "$tmp/a.csv"
"$gen" 200 "$tmp/b.csv"
cmp "$tmp/a.csv" "$tmp/b.csv" || fail "two files of the same size differ"
[ "$(head -n 1 "$tmp/a.csv")" = $'id,code,name,city,amount,quantity,date,note,flag,ratio\r' ] ||
  fail "heading line"
"$gen" 200 "$tmp/s.csv" --separator ';'
head -n 1 "$tmp/s.csv" | grep -q '^id;code;name;' || fail "semicolon file"
"$gen" 200 "$tmp/c.csv" --seed 5
cmp -s "$tmp/a.csv" "$tmp/c.csv" && fail "another seed gave the same file"
for bad in "--separator x" "--colour red"; do
  status=0
  # shellcheck disable=SC2086
  "$gen" 10 "$tmp/x.csv" $bad 2>/dev/null || status=$?
  [ "$status" -eq 2 ] || fail "option '$bad' gave status $status"
done

# Timer: a figure for a command that works, a reason for one that fails, a lower bound for one
# that runs too long, and the peak memory of the command's own process.
line=$("$bench" time --name ok --runs 3 -- true)
[[ "$line" == $'R\tok\t'*$'\t3\t'* ]] || fail "timer line: $line"
line=$("$bench" time --name bad -- sh -c 'echo broken >&2; exit 3')
[ "$line" = $'S\tbad\tfailed (exit 3): broken' ] || fail "failing command: $line"
line=$("$bench" time --name slow --timeout 0.5 -- sleep 30)
[[ "$line" == $'R\tslow\t'*$'\ttimed out' ]] || fail "timeout: $line"
awk -F'\t' '{ exit !($3 < 10) }' <<<"$line" || fail "the command was not stopped: $line"
line=$("$bench" time --name mem --runs 1 -- python3 -c 'b = b"x" * 150_000_000')
peak=$(cut -f6 <<<"$line")
[ "$peak" -gt 140000 ] || fail "peak memory of the command: $line"
"$bench" time --name out --runs 1 --output "$tmp/a.csv" -- true | grep -q 'MB out' ||
  fail "output size not noted"

# Core phases in child processes: every step reported, the saved file equal to the generated one.
"$bench" run "$tmp/a.csv" --runs 1 >"$tmp/run.tsv" || fail "core phases failed: $(cat "$tmp/run.tsv")"
for step in open open.read open.prepare open.detect open.parse sort sort.distinct sort.text save \
  save_sorted find_absent find_last search_absent search_absent_accented filter_rows replace_all \
  remove_row insert_row add_col remove_col insert_row_step delete_rows_step insert_col_step \
  delete_col_step; do
  grep -q $'^R\tcore.'"$step"$'\t' "$tmp/run.tsv" || fail "no figure for core.$step"
done
grep -q $'^R\tcore.open\t.*\t201 rows x 10 columns' "$tmp/run.tsv" || fail "open read the wrong shape"
grep -q $'^R\tcore.save\t.*\tbytes identical to the file$' "$tmp/run.tsv" || fail "save changed bytes"

# Report: each target judged against its goal, missing figures shown as such, peer ratios.
truncate -s 1024000 "$tmp/file.csv"  # 1000 KiB
{
  printf 'R\tcore.open\t0.4\t0.3\t5\t2400\t2100\tx\n'        # 2.34x peak, 2.10x held
  printf 'R\tcore.sort\t1.2\t1.1\t5\t2600\t2000\tcolumn 2\n'  # 2.6x peak
  printf 'R\tcore.save_sorted\t0.1\t0.1\t5\t-1\t-1\t\n'
  printf 'R\tcore.remove_row\t0.00001\t0.00001\t5\t-1\t-1\t\n'
  printf 'S\tcore.export.html\tno exporters in this build\n'
  printf 'R\tpeer.cat\t0.1\t0.1\t5\t1000\t-1\t\n'
  printf 'R\tcore.search_absent\t0.05\t0.05\t5\t-1\t-1\t\n'
  printf 'R\tpeer.grep_absent\t0.1\t0.1\t5\t1000\t-1\t\n'
  printf 'R\tpeer.gnu_sort\t300\t300\t1\t5000\t-1\ttimed out\n'
} >"$tmp/results.tsv"
"$bench" report "$tmp/file.csv" "$tmp/results.tsv" >"$tmp/report.txt"
check() {
  grep -Eq "$1" "$tmp/report.txt" || { cat "$tmp/report.txt"; fail "report lacks: $1"; }
}
check '^open: .* met +400\.0 ms'
check '^sort by a column: names +< 1\.00 s +NOT MET +1\.20 s'
check '^sort by a column: free text +< 1\.00 s +not measured'
check '^peak memory while opening and sorting +<= 2\.5x file +NOT MET +.*2\.60x file'
check '^memory once open +<= 2x file +NOT MET +.*2\.10x file'
check '^delete a row in the middle +< 50\.0 ms +met'
check '^find a whole cell text that is absent +< 100\.0 ms +not measured'
check '^export to HTML +< 1\.50 s +not measured +\(no exporters in this build\)'
check '^cat FILE .* 0\.25x'
check '^find a part of a cell, absent ASCII text +< 100\.0 ms +met'
check '^grep -c -i, absent ASCII .* 2\.00x'
check '^mlr filter, common word .* skipped: not run'
check '^sort -t, -k3,3 .* >300\.00 s .* >176x'
check '^LibreOffice csv->csv .* skipped: not run'

# A larger file: the time goals grow with the rows, the memory goals stay relative to the file.
sed -i 's/^R\tcore.open\t0.4\t0.3\t5\t2400\t2100\tx$/R\tcore.open\t4.5\t4\t5\t2400\t2100\t10000001 rows/' \
  "$tmp/results.tsv"
"$bench" report "$tmp/file.csv" "$tmp/results.tsv" >"$tmp/report.txt"
check '^Time goals scaled linearly from 1,000,000 rows to 10000001 rows'
check '^open: .* +< 5\.00 s +met +4\.50 s'
check '^sort by a column: names +< 10\.00 s +met +1\.20 s'
check '^peak memory while opening and sorting +<= 2\.5x file +NOT MET'
echo "harness test passed"
