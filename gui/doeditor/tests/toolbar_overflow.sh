# The editor's toolbar shows every item at the window's default width
# (pictures only), no chevron. In a window made narrow, the items it has
# no room for are the last ones, and its chevron opens a menu of just
# those, validated as the buttons are (nothing to run in an empty
# document); chosen, Run runs the text.
. "$(dirname "$0")/doedit_lib.inc"
cat >"$out/s.txt" <<'S'
doedit
@dump toolbar doedit:Untitled t0.txt
@resize Untitled 250 300
@idle
@dump toolbar doedit:Untitled t.txt
@chevron doedit:Untitled
@dump popup p0.txt
@type display 6*7
@idle
@chevron doedit:Untitled
@dump popup p1.txt
@choose Run
@idle
@dump results r.txt
S
run_gui o.txt -q || fail "talvo-gui exit $?"
all="New Open Save Print Find Cut Copy Paste Undo Redo Preview Run Do"
[[ $(grep $'\tshown$' "$out/t0.txt" | cut -f1 | paste -sd' ') == "$all" ]] ||
  fail "the items at the default width: $(cat "$out/t0.txt")"
# Narrow: the shown ones first, then the hidden ones, Run and Do among them.
hidden=$(grep $'\thidden$' "$out/t.txt" | cut -f1 | paste -sd' ')
[[ $(cut -f2 "$out/t.txt" | uniq | paste -sd' ') == "shown hidden" && $hidden == *"Run Do" ]] ||
  fail "the items left out of a narrow window: $(cat "$out/t.txt")"
# The menu's running items are disabled in an empty document and enabled
# once it holds text (the editing items are left aside).
[[ $(cut -f1,2 "$out/p0.txt" | grep -E '^(Preview|Run|Do)'$'\t' | paste -sd'|')'|' == *$'Run\tdisabled|Do\tdisabled|' ]] ||
  fail "the chevron's menu of an empty document: $(cat "$out/p0.txt")"
[[ $(cut -f1,2 "$out/p1.txt" | grep -E '^(Preview|Run|Do)'$'\t' | paste -sd'|')'|' == *$'Run\tenabled|Do\tenabled|' ]] ||
  fail "the chevron's menu with text: $(cat "$out/p1.txt")"
[[ $(cut -f1 "$out/p0.txt" | paste -sd' ') == "$hidden" ]] || fail "the chevron's menu is not the hidden items: $(cat "$out/p0.txt")"
grep -q '^\. run "' "$out/r.txt" || fail "Run from the chevron's menu ran nothing: $(cat "$out/r.txt")"
finish
