# talvo-gui under Xvfb and openbox, as a person meets it: the shipped
# summarize dialog's variable list, its real pop-up list opened with a
# click on the arrow. Opening it leaves the field as it was, Escape closes
# it with the field unchanged, and each name clicked in it goes after the
# names already there (educ, then exper: "educ exper"); OK then runs
# summarize with those two. The screens are kept in varlist_click/ in the
# folder the test runs in (varlist_open.png with the list first open,
# varlist_chosen.png after the two names).
. "$(dirname "$0")/dialogs_lib.inc"
needs xvfb-run openbox xdotool xwininfo import
unset QT_QPA_PLATFORM
d=dialog:summarize_dlg
cat >"$out/s.txt" <<S
set more off
clear
set obs 3
generate id = _n
generate educ = 10 + _n
generate exper = 2 * _n
_dialog create summarize
_dialog run summarize_dlg
@dump controls $d c0.txt
@await opened
@dump controls $d c1.txt
@await escaped
@dump controls $d c2.txt
@await chosen
@dump controls $d c3.txt
@press $d ok1
@idle
@dump results r.txt
S
# The person: the dialog found by its title, the field's arrow found from
# the dialog's own list of its controls (c0.txt: the frame in the window's
# content, from its top), the list's window (the one that came with the
# click) cut in three rows.
cat >"$out/act.sh" <<'X'
wins() { xdotool search --onlyvisible --pid $g 2>/dev/null | sort; }
for _ in $(seq 50); do
  w=$(for i in $(wins); do [ "$(xdotool getwindowname $i)" = "summarize - Summary statistics" ] && echo $i; done | head -1)
  [ -n "$w" ] && [ -s "$out/c0.txt" ] && break
  sleep 0.2
done
sleep 0.5
at() { xwininfo -id $1 | sed -n "s/.*Absolute upper-left $2: *//p"; }
size() { xwininfo -id $1 | sed -n "s/.*$2: *//p"; }
read -r fx fy fw fh < <(awk -F'\t' '$1 == "main.vl_vars" { print $3 }' "$out/c0.txt")
ax=$(($(at $w X) + fx + fw - 8)) ay=$(($(at $w Y) + fy + fh / 2))
wins >"$out/before.txt"
# open: the last list gone, the arrow clicked, the list's window waited for
open_list() {
  for _ in $(seq 30); do [ -z "$(wins | comm -13 "$out/before.txt" -)" ] && break; sleep 0.1; done
  xdotool mousemove $ax $ay click 1
  l=
  for _ in $(seq 20); do
    sleep 0.2
    l=$(wins | comm -13 "$out/before.txt" - | head -1)
    [ -n "$l" ] && break
  done
  [ -n "$l" ] || echo "no list window" >>"$out/x.err"
}
# row K of 3 in the open list, clicked
row() { xdotool mousemove $(($(at $l X) + $(size $l Width) / 2)) $(($(at $l Y) + $(size $l Height) * (2 * $1 - 1) / 6)) sleep 0.2 click 1; }
# step NAME: the script told to dump the controls, and waited for
step() {
  touch "$out/$1"
  for _ in $(seq 50); do [ -s "$out/$2" ] && break; sleep 0.1; done
}
open_list
sleep 0.3
import -window root "$out/varlist_open.png"
step opened c1.txt
xdotool key Escape
sleep 0.5
step escaped c2.txt
open_list
row 2
sleep 0.5
open_list
row 3
sleep 0.5
import -window root "$out/varlist_chosen.png"
step chosen c3.txt
X
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt QT_QPA_PLATFORM=xcb \
  timeout 120 "${xvfb_run[@]}" bash "$4/gui/kit/tests/person_x11.inc" "$out/act.sh" \
  "$out/end.png" -- "$gui" -q >/dev/null 2>"$out/err.txt") || fail "talvo-gui exit $?"
group=varlist
[[ -f $out/x.err ]] && fail "$(cat "$out/x.err")"
field() { awk -F'\t' '$1 == "main.vl_vars" { print "[" $6 "]" }' "$out/$1"; }
[[ $(field c1.txt) == "[]" ]] || fail "the list opened wrote into the field: $(field c1.txt)"
[[ $(field c2.txt) == "[]" ]] || fail "the list closed with Escape left: $(field c2.txt)"
[[ $(field c3.txt) == "[educ exper]" ]] || fail "educ, then exper chosen: $(field c3.txt)"
expect ". summarize educ exper"
mkdir -p varlist_click && cp "$out"/varlist*.png varlist_click/ 2>/dev/null
show=(r.txt c0.txt c3.txt err.txt)
finish
