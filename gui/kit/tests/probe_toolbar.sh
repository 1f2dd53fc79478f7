# Toolbars and menu buttons: items validated on idle (not before), a toggle
# item's state when its action runs, a disabled item refusing a click; a menu
# button's press shorter than its delay sends the action, a longer one opens
# the menu below it (on the step clock); a delay of 0 opens it at once.
. "$(dirname "$0")/probe_lib.inc"
TALVO_GUI_CLOCK=step run_probe <<'S'
@window A 100 100 300 200
@window T 100 100 300 200
@toolbar T Open,Save,Bold:toggle,Style
@toolview T Style
@dump windows w.txt
@limits T 200 100 400 250
@resize T 500 300
@dump windows w2.txt
@resize T 100 50
@dump windows w3.txt
@resize T 300 200
@pass 1
@dump toolbar T t0.txt
@enable T Save no
@enable T Style no
@dump toolbar T t1.txt
@pass 1
@dump toolbar T t2.txt
@dump controls T c2.txt
@enable T Style yes
@click T Save
@click T Bold
@click T Bold
@click T Open
@enable T Save yes
@pass 1
@click T Save
@dump toolbar T t3.txt
@menubutton T log 0.6
@down T 20 168
@clock 300
@up T 20 168
@tip T log
@down T 20 168
@clock 700
@tip T log
@dump popup p1.txt
@up T 20 168
@tip T log
@choose Close
@menubutton T now 0
@down T 20 138
@dump popup p2.txt
@up T 20 138
@menubutton T off 0.6
@mbenable T off no
@down T 20 108
@clock 1000
@up T 20 108
S
printf 'Open\tenabled\toff\nSave\tenabled\toff\nBold\tenabled\toff\nStyle\tenabled\toff\n' | diff - "$out/t0.txt" >&2 || fail "toolbar at first"
# Validation waits for the idle pass.
cmp -s "$out/t0.txt" "$out/t1.txt" || fail "validated before idle"
printf 'Open\tenabled\toff\nSave\tdisabled\toff\nBold\tenabled\toff\nStyle\tdisabled\toff\n' | diff - "$out/t2.txt" >&2 ||
  fail "Save after idle"
printf 'Open\tenabled\toff\nSave\tenabled\toff\nBold\tenabled\toff\nStyle\tenabled\toff\n' | diff - "$out/t3.txt" >&2 ||
  fail "Save enabled again"
# An item with a custom view enables the view with it.
[[ $(cut -f1,2 "$out/c2.txt") == $'Style\tdisabled' ]] || fail "custom view: $(cat "$out/c2.txt")"
# Size limits of the content hold for the user's resize, toolbar or not.
expect probe.log "limits 200 100 400 250"
[[ $(grep '^T' "$out/w2.txt" | cut -f3) == "400 250" && $(grep '^T' "$out/w3.txt" | cut -f3) == "200 100" ]] ||
  fail "limits: $(cat "$out/w2.txt" "$out/w3.txt")"
[[ $(grep -E '^(action|click)' "$out/probe.log" | head -6 | tr '\n' '|') == "click Save: disabled|action Bold on|action Bold off|action Open|action Save|action log|" ]] ||
  fail "toolbar actions: $(grep -E '^(action|click)' "$out/probe.log" | tr '\n' '|')"
# The content keeps its rectangle; the toolbar takes room above it.
# The frames' feet are level and T's is taller; both contents are 300 x 200.
read -r _ ax ay aw ah _ < <(grep '^A' "$out/w.txt" | tr '\t' ' ')
read -r _ tx ty tw th _ < <(grep '^T' "$out/w.txt" | tr '\t' ' ')
[[ $ax/$ay/$aw == "$tx/$ty/$tw" ]] && ((th > ah + 10)) || fail "frames: $(cat "$out/w.txt")"
[[ $(cut -f3 "$out/w.txt" | sort -u) == "300 200" ]] || fail "contents: $(cat "$out/w.txt")"
# 0.3 s: the action, no menu; 0.7 s: the menu 1 left of the button and 2
# below its foot (the button is 40x24 at 10,10 from the top of 200), its tool
# tip parked while it is open.
grep -c '^popup Button' "$out/script.log" | grep -qx 2 || fail "pop-ups: $(grep popup "$out/script.log")"
expect script.log "popup Button at 9 164"
[[ $(grep -E '^(tip|action)' "$out/probe.log" | tail -n +5 | tr '\n' '|') == "action log|tip log 'log tip'|tip log ''|tip log 'log tip'|action Close|" ]] ||
  fail "menu button: $(grep -E '^(tip|action)' "$out/probe.log" | tr '\n' '|')"
printf 'Begin\tenabled\t-\tbeginLog:\t1\nClose\tenabled\t-\tcloseLog:\t2\n' | diff - "$out/p1.txt" >&2 || fail "popup dump"
# A delay of 0 opens the menu on the press itself, the action never sent.
[[ -s $out/p2.txt ]] || fail "no menu at once"
expect script.log "popup Button at 9 134"
grep -q '^action now' "$out/probe.log" && fail "delay 0 sent the action"
# A disabled menu button ignores the press: neither action nor menu.
grep -q '^action off' "$out/probe.log" && fail "a disabled button sent its action"
[[ $(grep -c '^popup' "$out/script.log") == 2 ]] || fail "a disabled button opened its menu"
finish
