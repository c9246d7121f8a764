#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/spdx-headers.sh over a small tree: the licence line goes first (after a "#!" line) in
# each kind of source file, data files are left alone, a second run changes nothing, and --check
# fails exactly while a file lacks the line.
set -uo pipefail
script=${QG_SOURCE_DIR:?}/scripts/spdx-headers.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
tag="SPDX-License-Identifier: GPL-3.0-or-later"

tree=$tmp/tree
mkdir -p "$tree"/{src,scripts,tests/core/data,examples,build/src,.ci,debian}
cd "$tree"
printf 'int main() {}\n' >src/main.cpp
printf '#pragma once\r\nint f();\r\n' >src/crlf.h
printf '#!/usr/bin/env bash\necho hi\n' >scripts/run.sh
printf 'echo sourced\n' >scripts/lib.sh
printf '#!/usr/bin/env bash\n' >.ci/run
printf 'print(1)\n' >scripts/x.py
printf 'add_subdirectory(src)\n' >CMakeLists.txt
printf 'set(A 1)\n' >src/Flags.cmake
printf 'all:\n\ttrue\n' >Makefile
printf '#!/usr/bin/make -f\n%%:\n\tdh $@\n' >debian/rules
printf '// %s\nint g();\n' "$tag" >src/done.h
printf 'a,b\n' >tests/core/data/t.csv
printf '// data\n' >tests/core/data/fixture.cpp
printf 'a,b\n' >examples/people.csv
printf 'int x;\n' >build/src/generated.cpp
printf 'text\n' >README.md
: >src/empty.cpp
chmod 755 scripts/run.sh .ci/run debian/rules

expected=(
  "src/main.cpp|// $tag|int main() {}"
  "src/crlf.h|// $tag"$'\r'"|#pragma once"$'\r'
  "scripts/run.sh|#!/usr/bin/env bash|# $tag"
  "scripts/lib.sh|# $tag|echo sourced"
  ".ci/run|#!/usr/bin/env bash|# $tag"
  "scripts/x.py|# $tag|print(1)"
  "CMakeLists.txt|# $tag|add_subdirectory(src)"
  "src/Flags.cmake|# $tag|set(A 1)"
  "Makefile|# $tag|all:"
  "debian/rules|#!/usr/bin/make -f|# $tag"
  "src/done.h|// $tag|int g();"
  "src/empty.cpp|// $tag|"
)
untouched=(tests/core/data/t.csv tests/core/data/fixture.cpp examples/people.csv build/src/generated.cpp README.md)
declare -A before
for f in "${untouched[@]}"; do before[$f]=$(od -c "$f"); done

out=$(bash "$script" --check "$tree" 2>&1) && fail "--check passed on a tree without the lines"
[ "$(grep -c '^no licence line: ' <<<"$out")" -eq 11 ] || fail "--check listed: $out"

bash "$script" "$tree" || fail "adding the lines failed"
for case in "${expected[@]}"; do
  IFS='|' read -r file first second <<<"$case"
  [ "$(sed -n 1p "$file")" = "$first" ] || fail "$file line 1: $(sed -n 1p "$file" | od -c)"
  [ "$(sed -n 2p "$file")" = "$second" ] || fail "$file line 2: $(sed -n 2p "$file" | od -c)"
done
[ "$(grep -c SPDX src/done.h)" -eq 1 ] || fail "a file that had the line got it again"
for f in "${untouched[@]}"; do [ "${before[$f]}" = "$(od -c "$f")" ] || fail "$f changed"; done
[ -x scripts/run.sh ] && [ -x debian/rules ] && [ ! -x src/main.cpp ] || fail "modes changed"

snapshot=$(find . -type f -exec md5sum {} + | sort)
bash "$script" "$tree" || fail "second run failed"
[ "$snapshot" = "$(find . -type f -exec md5sum {} + | sort)" ] || fail "a second run changed files"
out=$(bash "$script" --check "$tree" 2>&1) || fail "--check after adding: $out"

[ "$failures" -eq 0 ] && echo "spdx script tests passed"
exit $((failures > 0))
