# The editor's toolbar at its default width: the items it has no room for
# are the last ones (Preview, Run, Do), and its chevron opens a menu of
# just those, validated as the buttons are (nothing to run in an empty
# document); chosen, Run runs the text.
. "$(dirname "$0")/doedit_lib.inc"
cat >"$out/s.txt" <<'S'
doedit
@dump toolbar doedit:Untitled t.txt
@chevron doedit:Untitled
@dump popup p0.txt
@type display 6*7
@chevron doedit:Untitled
@dump popup p1.txt
@choose Run
@idle
@dump results r.txt
S
run_gui o.txt -q || fail "talvo-gui exit $?"
[[ $(grep -c $'\tshown$' "$out/t.txt") == 10 && $(grep $'\thidden$' "$out/t.txt" | cut -f1 | paste -sd' ') == "Preview Run Do" ]] ||
  fail "the items left out: $(cat "$out/t.txt")"
[[ $(cut -f1,2 "$out/p0.txt" | paste -sd'|') == $'Preview\tdisabled|Run\tdisabled|Do\tdisabled' ]] ||
  fail "the chevron's menu of an empty document: $(cat "$out/p0.txt")"
[[ $(cut -f1,2 "$out/p1.txt" | paste -sd'|') == $'Preview\tenabled|Run\tenabled|Do\tenabled' ]] ||
  fail "the chevron's menu with text: $(cat "$out/p1.txt")"
grep -q '^\. run "' "$out/r.txt" || fail "Run from the chevron's menu ran nothing: $(cat "$out/r.txt")"
finish
