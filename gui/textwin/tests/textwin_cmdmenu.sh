# talvo-gui, the Command window's contextual menu: a right click shows Cut,
# Copy, Paste, Clear and Select All, enabled by the text, the selection
# and the pasteboard; each does its edit and types nothing.
. "$(dirname "$0")/textwin_offscreen.inc"
# states FILE "Cut Copy Paste Clear SelectAll": the items' states, e/d each.
states() {
  local got
  got=$(grep -v '^---' "$out/$1" | cut -f2 | cut -c1 | tr -d '\n')
  [[ $got == "$2" ]] || fail "$1: states $got, want $2 ($(cut -f1,2 "$out/$1" | tr '\t\n' ': '))"
}
cat >"$out/s.txt" <<'S'
@click Command 5 5 right
@dump popup p0.txt
@type summarize x
@click Command 5 5 right
@dump popup p1.txt
@choose Select All
@click Command 5 5 right
@dump popup p2.txt
@choose Copy
@click Command 5 5 right
@choose Clear
@dump command c1.txt
@click Command 5 5 right
@dump popup p3.txt
@choose Paste
@type  y
@dump command c2.txt
@click Command 5 5 right
@choose Select All
@click Command 5 5 right
@choose Cut
@dump command c3.txt
@click Command 5 5 right
@dump popup p4.txt
display "end"
S
run_gui "$out/s.txt"
head -1 "$out/script.log" | grep -q '^popup Contextual Menu' || fail "no contextual menu: $(head -1 "$out/script.log")"
printf 'Cut\nCopy\nPaste\nClear\n---\nSelect All\n' | diff - <(cut -f1 "$out/p0.txt") >&2 || fail "the menu's items"
states p0.txt ddddd
states p1.txt dddee
states p2.txt eedee
states p3.txt ddedd
states p4.txt ddedd
[[ $(cat "$out/c1.txt") == "" ]] || fail "Clear left: $(cat "$out/c1.txt")"
[[ $(cat "$out/c2.txt") == "summarize x y" ]] || fail "Paste gave: $(cat "$out/c2.txt")"
[[ $(cat "$out/c3.txt") == "" ]] || fail "Cut left: $(cat "$out/c3.txt")"
grep -q 'summarize' "$out/gui.txt" && fail "an edit of the menu typed a command"
((fails == 0)) || { echo "--- script.log"; cat "$out/script.log"; }
exit $((fails > 0))
