# The dialog controls of talvo-gui under Xvfb, one processor: (a) _dialog run
# of a one-page dialog of 200 controls (50 each of CHECKBOX, RADIO in groups
# of five, EDIT, SPINNER) until the window is shown (best of 5 rounds, each
# closing the window and creating the dialog again), against plain_qt
# building the matching 200 widgets in one window; (b) 1,000 characters typed
# into an EDIT whose onchange appends to a STRING property, against 1,000
# .c_dlg.log.append calls from a forvalues loop in the same talvo-gui, and the
# same keystrokes into an EDIT without an action (the key path alone), and
# for reference Qt's own field in plain_qt (plain_qt keys: the same 1,000
# characters into a QLineEdit with nothing attached). A keystroke's work
# grows with the line it lays out again: ten more keys into the
# 1,000-character field with onchange give the time of the slowest keys
# (the p99 of the 1,000 is no more than theirs).
# Usage: bash dialog_controls.sh TALVO-GUI SYSDIR PLAIN_QT
gui=$(realpath "$1") sysdir=$(realpath "$2")/ plain=$(realpath "$3")
out=$(mktemp -d)
trap '[[ -n $KEEP ]] || rm -rf "$out"' EXIT
[[ -n $KEEP ]] && echo "kept: $out"
cd "$out" || exit 1
{
  printf 'VERSION 10\nPOSITION . . 900 700\nOK ok1\nCANCEL can1\nDIALOG main\nBEGIN\n'
  for i in $(seq 0 49); do
    y=$((10 + 13 * i))
    printf 'CHECKBOX c%d 10 %d 100 ., label("c%d")\n' "$i" "$y" "$i"
    case $((i % 5)) in 0) loc=", first" ;; 4) loc=", last" ;; *) loc="" ;; esac
    printf 'RADIO r%d 120 %d 100 .%s label("r%d")\n' "$i" "$y" "${loc:-,}" "$i"
    printf 'EDIT e%d 230 %d 100 ., default(literal e%d)\n' "$i" "$y" "$i"
    printf 'SPINNER s%d 340 %d 60 ., min(1) max(10) default(4)\n' "$i" "$y"
  done
  printf 'END\n'
} >big.dlg
printf 'VERSION 10\nPOSITION . . 300 100\nDIALOG main\nBEGIN\nEDIT ed 10 10 200 ., onchange(log.append x)\nEND\n' >t.dlg
printf 'VERSION 10\nPOSITION . . 300 100\nDIALOG main\nBEGIN\nEDIT ed 10 10 200 .\nEND\n' >k.dlg
x1000=$(printf 'x%.0s' $(seq 1000))
cat >s.txt <<S
set more off
set processors 1
_dialog create big
_dialog run big_dlg
@press dialog:big_dlg can1
timer clear
$(for k in 1 2 3 4 5; do printf '_dialog create big\ntimer on %d\n_dialog run big_dlg\ntimer off %d\n@press dialog:big_dlg can1\n' $k $k; done)
_dialog create t
.t_dlg.create STRING log
_dialog run t_dlg
@focus dialog:t_dlg main.ed
timer on 11
@type $x1000
timer off 11
local v "\`.t_dlg.log.value'"
local n : length local v
display "typed \`n'"
timer on 14
@type xxxxxxxxxx
timer off 14
.t_dlg.log.value = ""
timer on 12
forvalues i = 1/1000 {
  .t_dlg.log.append x
}
timer off 12
local v "\`.t_dlg.log.value'"
local n : length local v
display "appended \`n'"
_dialog create k
_dialog run k_dlg
@focus dialog:k_dlg main.ed
timer on 13
@type $x1000
timer off 13
timer list
@dump results r.txt
S
SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=s.txt \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$gui" -q >/dev/null 2>&1
grep -q '^typed 1000' r.txt || echo "the typing did not run every onchange: $(grep '^typed' r.txt)"
grep -q '^appended 1000' r.txt || echo "the loop did not append every time: $(grep '^appended' r.txt)"
best=$(awk '$1 ~ /^[1-5]:$/ { print $NF }' r.txt | sort -g | head -1)
peer=$(xvfb-run -a -s "-screen 0 1280x1024x24" "$plain" 2>/dev/null | tail -1)
qtkeys=$(xvfb-run -a -s "-screen 0 1280x1024x24" "$plain" keys 2>/dev/null | tail -1)
typed=$(awk '$1 == "11:" { print $NF }' r.txt) loop=$(awk '$1 == "12:" { print $NF }' r.txt)
echo "(a) _dialog run of 200 controls: ${best} s (best of 5); plain Qt ${peer} s; ratio $(echo "scale=2; $best / $peer" | bc)"
keys=$(awk '$1 == "13:" { print $NF }' r.txt) last=$(awk '$1 == "14:" { print $NF }' r.txt)
echo "(b) 1000 keystrokes with onchange: ${typed} s ($(echo "scale=3; $typed" | bc) ms each); 1000 appends: ${loop} s; ratio $(echo "scale=2; $typed / $loop" | bc)"
echo "    the same keystrokes into an EDIT without onchange (the key path alone): ${keys} s; the onchange handling adds $(echo "$typed - $keys" | bc) s, ratio to the appends $(echo "scale=2; ($typed - $keys) / $loop" | bc)"
echo "    Qt's own field in a plain Qt program, the same 1000 keystrokes: ${qtkeys} s, ratio to the appends $(echo "scale=2; $qtkeys / $loop" | bc)"
echo "    the slowest keys (1001-1010 of the field with onchange): $(echo "scale=3; $last * 100" | bc) ms each (goal 16 ms at p99)"
