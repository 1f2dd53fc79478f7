# Tables of row dictionaries (missing keys, selection and its notices, the
# item of the selected row, a row drag), a table whose cells are fetched only
# when shown, and typed data on the clipboard.
. "$(dirname "$0")/probe_lib.inc"
printf 'plain \xc3\xa9' >"$out/a.txt"
printf '<table><tr><td>1</td></tr></table>\r\n' >"$out/a.html"
printf '%%PDF-1.4 \x00\xff' >"$out/a.pdf"
run_probe <<S
@table T index,command
@row T index=1,command=use a
@row T index=2
@row T index=3,command=list
@dump table T t1.txt
@item T command
@select T 2
@item T command
@select T 1 3
@dump table T t2.txt
@item T command
@select T 9
@dump table T t3.txt
@dragrows T command 1
@dump drag text/plain d1.txt
@dragrows T * 1 2
@dump drag text/plain d2.txt
@memory
@bigtable B 10000000 10
@dump asked B asked0.txt
@pass 100
@dump asked B asked1.txt
@scroll B 9999990
@dump asked B asked.txt
@scroll B 10000000
@scroll B 1
@memory
@copy text/plain=$out/a.txt text/html=$out/a.html
@dump clipboard targets c1.txt
@dump clipboard text/html c.html
@dump clipboard text/plain c.txt
@copy application/pdf=$out/a.pdf image/tiff=$out/a.txt
@dump clipboard targets c2.txt
@dump clipboard application/pdf c.pdf
S
# A missing key shows an empty cell; "*" marks the selected rows; rows out
# of range select nothing.
printf '1\tuse a\n2\t\n3\tlist\n' | diff - "$out/t1.txt" >&2 || fail "table dump"
printf '*1\tuse a\n2\t\n*3\tlist\n' | diff - "$out/t2.txt" >&2 || fail "selected rows"
printf '1\tuse a\n2\t\n3\tlist\n' | diff - "$out/t3.txt" >&2 || fail "a row out of range"
[[ $(grep '^item' "$out/probe.log" | tr '\n' '|') == "item none|item none|item use a|" ]] ||
  fail "items: $(grep '^item' "$out/probe.log" | tr '\n' '|')"
# Every selection change: the changing notice, then the did-change one.
[[ $(grep -c '^selection' "$out/probe.log") -ge 4 ]] || fail "selection notices"
[[ $(grep '^selection' "$out/probe.log" | head -1) == "selection changing T" ]] || fail "changing comes first"
printf 'use a' | cmp - "$out/d1.txt" || fail "row drag of a column"
printf '1\tuse a\n2\t' | cmp - "$out/d2.txt" || fail "row drag of every cell"
# Cells on demand: the view shows about 21 rows; the first screen is asked
# once (not again on later passes), the screen scrolled to once more.
asked0=$(cat "$out/asked0.txt") asked1=$(cat "$out/asked1.txt") asked=$(cat "$out/asked.txt")
((asked0 > 0 && asked1 == asked0)) || fail "the first screen asked again: $asked0 then $asked1"
((asked > asked1 && asked <= 2 * (21 + 2) * 10)) || fail "cells asked: $asked"
grep -qE '^shown [0-9]+ 10000000 in' "$out/probe.log" || fail "the last row is not shown"
grep -qE '^shown 1 [0-9]+ in' "$out/probe.log" || fail "the first row after scrolling back"
mem=($(sed -n 's/^memory //p' "$out/probe.log"))
((${#mem[@]} == 2 && mem[1] - mem[0] < 50000)) || fail "resident memory ${mem[*]} kB"
# The clipboard keeps every type byte for byte.
grep -qx text/plain "$out/c1.txt" && grep -qx text/html "$out/c1.txt" || fail "targets: $(cat "$out/c1.txt")"
cmp "$out/a.html" "$out/c.html" || fail "html differs"
cmp "$out/a.txt" "$out/c.txt" || fail "text differs"
grep -qx application/pdf "$out/c2.txt" && grep -qx image/tiff "$out/c2.txt" || fail "pdf and tiff targets"
grep -qx text/html "$out/c2.txt" && fail "a new copy keeps the old types"
cmp "$out/a.pdf" "$out/c.pdf" || fail "pdf differs"
finish
