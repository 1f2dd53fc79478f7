# A graph window drawn while the application is hidden stays hidden and
# appears, in front, when the application is unhidden; the windows hidden
# by the hide come back with it.
. "$(dirname "$0")/shell_lib.inc"
cat >"$out/s.txt" <<'S'
set more off
window manage minimize
gdi init 6 4 255 255 255
gdi line 0 0 32000 21333
gdi end
@dump windows hidden.txt
window manage restore
@dump windows shown.txt
S
run_gui o.txt -q || fail "talvo-gui exit $?"
[[ -f $out/hidden.txt ]] || fail "no dump while hidden"
[[ -s $out/hidden.txt ]] && fail "windows shown while hidden: $(cut -f1 "$out/hidden.txt" | tr '\n' ' ')"
first=$(head -1 "$out/shown.txt" | cut -f1)
[[ $first == Graph ]] || fail "front window after the unhide is '$first', not Graph"
grep -q $'^Graph\t.*\tkey' "$out/shown.txt" || fail "Graph is not the key window"
grep -q '^Results' "$out/shown.txt" || fail "the Results window did not come back"
finish
