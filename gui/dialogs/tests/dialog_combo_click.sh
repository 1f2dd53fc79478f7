# talvo-gui under Xvfb and openbox, as a person meets it: an item of an
# append drop-down combo chosen with real clicks (the arrow, then the item
# in the list that opens) runs the combo's onselchange once and inserts the
# item; the screen is kept in the run's folder (combo.png).
. "$(dirname "$0")/dialogs_lib.inc"
needs xvfb-run openbox xdotool xwininfo import
unset QT_QPA_PLATFORM
cat >"$out/ca.dlg" <<'D'
VERSION 10
POSITION . . 300 200
OK ok1
CANCEL can1
DIALOG main
BEGIN
COMBOBOX ca 10 10 120 ., contents(lev) dropdown append onselchange(log.append A)
END
LIST lev
BEGIN
Low
Medium
High
END
D
cat >"$out/s.txt" <<'S'
set more off
_dialog create ca
.ca_dlg.create STRING log
_dialog run ca_dlg
.ca_dlg.log.setvalue ""
@wait 5000
display "[`.ca_dlg.log.value'] ca=`.ca_dlg.main.ca.value'"
@dump results r.txt
S
# The person: the dialog's window found by its title, a click on the
# combo's arrow, the list's window (the one that came with the click) cut
# in three rows, a click in the middle of the second.
cat >"$out/act.sh" <<'X'
wins() { xdotool search --onlyvisible --pid $g 2>/dev/null | sort; }
for _ in $(seq 40); do
  d=$(for w in $(wins); do [ "$(xdotool getwindowname $w)" = talvo-gui ] && echo $w; done | head -1)
  [ -n "$d" ] && break
  sleep 0.2
done
sleep 0.5
at() { xwininfo -id $1 | sed -n "s/.*Absolute upper-left $2: *//p"; }
size() { xwininfo -id $1 | sed -n "s/.*$2: *//p"; }
wins >"$out/before.txt"
xdotool mousemove $(($(at $d X) + 120)) $(($(at $d Y) + 21)) click 1
sleep 0.7
l=$(wins | comm -13 "$out/before.txt" - | head -1)
if [ -n "$l" ]; then
  xdotool mousemove $(($(at $l X) + $(size $l Width) / 2)) $(($(at $l Y) + $(size $l Height) / 2)) sleep 0.2 click 1
else
  echo "no list window" >"$out/x.err"
fi
sleep 0.5
X
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt QT_QPA_PLATFORM=xcb \
  timeout 120 "${xvfb_run[@]}" bash "$4/gui/kit/tests/person_x11.inc" "$out/act.sh" \
  "$out/combo.png" -- "$gui" -q >/dev/null 2>"$out/err.txt") || fail "talvo-gui exit $?"
group=click
[[ -f $out/x.err ]] && fail "$(cat "$out/x.err")"
expect "[A] ca=Medium"
finish
