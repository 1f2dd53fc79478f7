#!/bin/bash
# talvo-gui offscreen: check boxes, radios, texts, frames, buttons, edit
# fields and spinners: their member programs on the control objects before
# any window exists, then in the window: clicks, keys and steps store the
# values and run the actions, Return presses OK and Shift+Return Submit.
. "$(dirname "$0")/dialogs_lib.inc"

cat >"$out/c.dlg" <<'EOF2'
VERSION 10
POSITION . . 400 300
OK ok1
SUBMIT sub1
CANCEL can1
DIALOG main
BEGIN
CHECKBOX ck1 10 10 100 ., label("K") onclickon(log.append Kon) onclickoff(log.append Kof)
RADIO r1 10 30 100 ., label("P") first onclickon(log.append Pon) onclickoff(log.append Pof)
RADIO r2 10 50 100 ., label("Q") onclickon(log.append Qon) onclickoff(log.append Qof)
RADIO r3 10 70 100 ., label("R") last default(1) onclickon(log.append Ron) onclickoff(log.append Rof)
EDIT ed1 120 10 100 ., max(5) default(literal abcdefgh) onchange(log.append E)
EDIT ed2 120 30 100 ., numonly onchange(log.append N)
EDIT ed3 120 50 100 ., default(literal price)
EDIT ed4 120 70 100 ., default(literal xyz)
EDIT pw 120 90 100 ., password max(3) numonly
EDIT eu 120 110 100 ., max(3)
SPINNER sp1 240 10 . ., min(1) max(10) default(4) onchange(log.append S)
TEXT t1 10 100 100 30, label("T")
TEXTBOX tb 10 140 150 ., label("B")
GROUPBOX gb 10 180 200 50, label("G")
FRAME f1 220 180 100 50
BUTTON bt 240 40 . ., label("Bt") onpush(log.append B)
BUTTON bn 240 70 . ., label("Bn")
END
PROGRAM command
BEGIN
put "display 42"
END
EOF2

# 1. Without a window the members change the objects only: no action runs.
run members <<'S'
_dialog create c
.c_dlg.create STRING log
.c_dlg.main.ck1.seton
display "ck1 `.c_dlg.main.ck1.value' [`.c_dlg.log.value']"
.c_dlg.main.ck1.setoff
display "ck1 off `.c_dlg.main.ck1.value'"
capture .c_dlg.main.r1.seton
display "r1 rc " _rc " value `.c_dlg.main.r1.value'"
.c_dlg.main.ed4.insert abc
.c_dlg.main.ed4.append Z
.c_dlg.main.ed4.prepend Q
display "ed4 [`.c_dlg.main.ed4.value']"
.c_dlg.main.ed3.smartinsert weight
display "ed3 [`.c_dlg.main.ed3.value']"
.c_dlg.main.ed2.setvalue "7"
display "ed2 [`.c_dlg.main.ed2.value'] [`.c_dlg.log.value']"
.c_dlg.main.ed1.hide
.c_dlg.main.bt.disable
display "hidden `.c_dlg.main.ed1.hidden' disabled `.c_dlg.main.bt.disabled'"
.c_dlg.main.ed1.show
.c_dlg.main.bt.enable
display "hidden `.c_dlg.main.ed1.hidden' disabled `.c_dlg.main.bt.disabled'"
foreach a in "10 20" ". 30 100 40" "10 20 100" "10 20 100 40 5" "a 3" {
  capture .c_dlg.main.bt.setposition `a'
  display "setposition `a': " _rc
}
.c_dlg.main.ed1.setlabel "Name"
.c_dlg.main.gb.setlabel "New"
display "labels [`.c_dlg.main.ed1.label'] [`.c_dlg.main.gb.label']"
capture .c_dlg.main.f1.setlabel "x"
display "frame setlabel " _rc
capture .c_dlg.main.sp1.setlabel "x"
display "spinner setlabel " _rc
capture .c_dlg.main.bt.setfocus
display "button setfocus " _rc
capture .c_dlg.main.t1.setfocus
display "text setfocus " _rc
S
expect "ck1 1 []"
expect "ck1 off 0"
expect "r1 rc 111 value 1"
expect "ed4 [QxyzabcZ]"
expect "ed3 [price weight]"
expect "ed2 [7] []"
expect "hidden 1 disabled 1"
expect "hidden 0 disabled 0"
expect "setposition 10 20: 0"
expect "setposition . 30 100 40: 0"
expect "setposition 10 20 100: 198"
expect "setposition 10 20 100 40 5: 101"
expect "setposition a 3: 198"
expect "labels [Name] [New]"
expect "frame setlabel 4023"
expect "spinner setlabel 4023"
expect "button setfocus 0"
expect "text setfocus 4023"

# 2. Text labels take default specifications; a quoted text stays as it is.
run labels <<'S'
_dialog create c
global greet Hi there
.c_dlg.main.t1.setlabel global greet
display "t1 [`.c_dlg.main.t1.label']"
.c_dlg.main.tb.setlabel global greet
display "tb [`.c_dlg.main.tb.label']"
.c_dlg.main.t1.setlabel "plain words"
display "t1 [`.c_dlg.main.t1.label']"
.c_dlg.main.tb.setlabel literal lit
display "tb [`.c_dlg.main.tb.label']"
S
expect "t1 [Hi there]"
expect "tb [Hi there]"
expect "t1 [plain words]"
expect "tb [lit]"

# 3. Spinner limits.
run spinner <<'S'
_dialog create c
display "sp1 `.c_dlg.main.sp1.value'"
capture .c_dlg.main.sp1.setvalue 11
display "setvalue 11: " _rc " `.c_dlg.main.sp1.value'"
.c_dlg.main.sp1.setvalue "5"
display "setvalue 5: `.c_dlg.main.sp1.value'"
global big 1234567
.c_dlg.main.sp1.setrange . 2000000
.c_dlg.main.sp1.setvalue global big
display "setvalue big: `.c_dlg.main.sp1.value'"
.c_dlg.main.sp1.setrange 1 10
display "clamped: `.c_dlg.main.sp1.value' [`.c_dlg.main.sp1.min' `.c_dlg.main.sp1.max']"
.c_dlg.main.sp1.setvalue 2
.c_dlg.main.sp1.setrange 5 3
display "range 5 3: `.c_dlg.main.sp1.value' [`.c_dlg.main.sp1.min' `.c_dlg.main.sp1.max']"
.c_dlg.main.sp1.setrange . 20
display "range . 20: [`.c_dlg.main.sp1.min' `.c_dlg.main.sp1.max']"
capture noisily .c_dlg.main.sp1.setdefault "3"
display "setdefault quoted: " _rc
.c_dlg.main.sp1.setdefault 7
display "defaultval `.c_dlg.main.sp1.defaultval'"
capture .c_dlg.main.sp1.setvalue .
display "setvalue missing: " _rc
capture .c_dlg.main.sp1.setrange 1 2 3
display "setrange extra: " _rc
S
expect "sp1 4"
expect "setvalue 11: 198 4"
expect "setvalue 5: 5"
expect "setvalue big: 1234570"
expect "clamped: 1 [1 10]"
expect "range 5 3: 5 [5 5]"
expect "range . 20: [5 20]"
expect "Quoted string not allowed"
expect "setdefault quoted: 109"
expect "defaultval 7"
expect "setvalue missing: 109"
expect "setrange extra: 101"

# 4. In the window: the radio that starts on, clicks, seton.
dump() { # dump F: the controls of c_dlg as "path kind state" lines in $out/F
  awk -F'\t' '{print $1, $2, $7}' "$out/$1"
}
run window_checks <<'S'
_dialog create c
.c_dlg.create STRING log
_dialog run c_dlg
display "open [`.c_dlg.log.value'] ck1 `.c_dlg.main.ck1.value'"
@dump controls dialog:c_dlg d1.txt
@press dialog:c_dlg main.r1
display "r1 [`.c_dlg.log.value']"
@press dialog:c_dlg main.r1
display "again [`.c_dlg.log.value']"
@press dialog:c_dlg main.ck1
display "ck1 [`.c_dlg.log.value'] `.c_dlg.main.ck1.value'"
.c_dlg.main.ck1.seton
display "seton [`.c_dlg.log.value']"
.c_dlg.main.r2.seton
display "r2 [`.c_dlg.log.value'] `.c_dlg.main.r1.value'`.c_dlg.main.r2.value'`.c_dlg.main.r3.value'"
@press dialog:c_dlg main.bt
@press dialog:c_dlg main.bn
display "buttons [`.c_dlg.log.value']"
@dump controls dialog:c_dlg d2.txt
S
expect "open [KofQofRon] ck1 0"
expect "r1 [KofQofRonRofPon]"
expect "again [KofQofRonRofPon]"
expect "ck1 [KofQofRonRofPonKon] 1"
expect "seton [KofQofRonRofPonKonKon]"
expect "r2 [KofQofRonRofPonKonKonPofQon] 010"
expect "buttons [KofQofRonRofPonKonKonPofQonB]"
d1=$(dump d1.txt)
for l in "main.ck1 checkbox off" "main.r1 radio off" "main.r3 radio on" "main.ed1 edit -" "main.sp1 spinner 4" \
         "main.t1 text -" "main.f1 frame -" "main.bt button -"; do
  grep -qxF "$l" <<<"$d1" || fail "window_checks: no control line: $l"
done
for l in "main.r1 radio off" "main.r2 radio on" "main.ck1 checkbox on"; do
  grep -qxF "$l" <<<"$(dump d2.txt)" || fail "window_checks: no control line at the end: $l"
done

# 5. Edit fields, each from the window as opened.
edit_run() { # edit_run GROUP: steps on stdin after opening c_dlg
  { echo "_dialog create c"; echo ".c_dlg.create STRING log"; echo "_dialog run c_dlg"
    echo '.c_dlg.log.value = ""'; cat; } | run "$1"
}
edit_run ed1 <<'S'
@focus dialog:c_dlg main.ed1
@key End
@type xy
display "ed1 [`.c_dlg.main.ed1.value'] [`.c_dlg.log.value']"
S
expect "ed1 [abcde] [EE]"
edit_run ed2 <<'S'
@focus dialog:c_dlg main.ed2
@type 12a
display "typed [`.c_dlg.main.ed2.value'] [`.c_dlg.log.value']"
@key ctrl+a
@paste -1.5
display "pasted [`.c_dlg.main.ed2.value'] [`.c_dlg.log.value']"
.c_dlg.main.ed2.setvalue "7"
display "setvalue [`.c_dlg.main.ed2.value'] [`.c_dlg.log.value']"
S
expect "typed [12] [NN]"
expect "pasted [-1.5] [NNN]"
expect "setvalue [7] [NNNNN]"
edit_run insertion <<'S'
@caret dialog:c_dlg main.ed3 5
.c_dlg.main.ed3.smartinsert weight
display "ed3 [`.c_dlg.main.ed3.value']"
.c_dlg.main.ed4.insert abc
display "insert [`.c_dlg.main.ed4.value']"
.c_dlg.main.ed4.append Z
display "append [`.c_dlg.main.ed4.value']"
.c_dlg.main.ed4.prepend Q
display "prepend [`.c_dlg.main.ed4.value']"
S
expect "ed3 [price weight]"
expect "insert [abc]"
expect "append [abcZ]"
expect "prepend [QabcZ]"
# An insertion gives the keyboard back to the field that had it; a disabled
# field cannot take it and gets the text after one blank.
edit_run insertion_focus <<'S'
@focus dialog:c_dlg main.ed3
@key End
.c_dlg.main.ed4.insert abc
@type s
display "focus [`.c_dlg.main.ed3.value'] [`.c_dlg.main.ed4.value']"
.c_dlg.main.ed4.disable
.c_dlg.main.ed4.append Z
display "disabled [`.c_dlg.main.ed4.value']"
S
expect "focus [prices] [abc]"
expect "disabled [abc Z]"

# Return in a field presses OK; in the password field only Shift+Return
# (Submit) does anything, and the password is never shown.
edit_run returns <<'S'
@focus dialog:c_dlg main.pw
@type abcdef
display "pw [`.c_dlg.main.pw.value']"
@dump controls dialog:c_dlg pw.txt
@key Return
display "after Return"
@key shift+Return
display "after Submit"
@focus dialog:c_dlg main.ed1
@key Return
display "after OK"
@dump windows w.txt
S
expect "pw [abcdef]"
expect ". display 42"
expect "42"
grep -q "abcdef" "$out/pw.txt" && fail "returns: the password is shown"
n42=$(grep -c '^42$' "$out/r.txt")
((n42 == 2)) || fail "returns: display 42 ran $n42 times, not twice (Submit, OK)"
sed -n '/after Return/,/after Submit/p' "$out/r.txt" | grep -q '^42$' || fail "returns: Submit ran nothing"
grep -q "dialog:c_dlg" "$out/w.txt" && fail "returns: the window stayed after OK"

# Typed text is cut to max characters, never inside one.
edit_run utf8 <<'S'
@focus dialog:c_dlg main.eu
@type éééé
display "[`.c_dlg.main.eu.value']"
display "bytes " strlen("`.c_dlg.main.eu.value'")
S
expect "[ééé]"
expect "bytes 6"

# 6. The spinner: typed, pasted and stepped numbers within the limits.
edit_run spinner_window <<'S'
display "open `.c_dlg.main.sp1.value' [`.c_dlg.log.value']"
@focus dialog:c_dlg main.sp1/field
@key ctrl+a
@paste 25
display "25: `.c_dlg.main.sp1.value' [`.c_dlg.log.value']"
@key ctrl+a
@paste -3
display "-3: `.c_dlg.main.sp1.value' [`.c_dlg.log.value']"
@key ctrl+a
@paste 4x
display "4x: `.c_dlg.main.sp1.value' [`.c_dlg.log.value']"
@dump controls dialog:c_dlg sp.txt
@press dialog:c_dlg main.sp1/up
display "up: `.c_dlg.main.sp1.value' [`.c_dlg.log.value']"
.c_dlg.log.value = ""
capture .c_dlg.main.sp1.setvalue 11
display "11: " _rc " `.c_dlg.main.sp1.value'"
.c_dlg.main.sp1.setvalue "5"
display "5: `.c_dlg.main.sp1.value' [`.c_dlg.log.value']"
.c_dlg.main.sp1.setvalue 2
.c_dlg.main.sp1.setrange 5 3
display "range: `.c_dlg.main.sp1.value' [`.c_dlg.main.sp1.min' `.c_dlg.main.sp1.max'] [`.c_dlg.log.value']"
S
expect "open 4 []"
expect "25: 10 [S]"
expect "-3: 1 [SS]"
expect "4x: 1 [SSS]"
expect "up: 2 [SSSS]"
expect "11: 198 2"
expect "5: 5 [S]"
expect "range: 5 [5 5] [SSS]"
grep -q $'^main.sp1\tspinner\t.*\t1$' "$out/sp.txt" || fail "spinner_window: the field does not show 1"

# Digits typed one by one reach a number whose first digit lies below the
# minimum (9, then 90, with the limits 10 and 99): the field keeps the
# digits typed while the value is the nearest number within the limits.
dlg lv.dlg <<'E'
VERSION 10
POSITION . . 200 80
OK ok1
CANCEL can1
DIALOG main
BEGIN
SPINNER lv 10 10 80 ., min(10) max(99) default(95)
END
E
run spinner_typed <<'S'
_dialog show lv
@focus dialog:lv_dlg main.lv/field
@key ctrl+a
@type 90
display "90: `.lv_dlg.main.lv.value'"
@dump controls dialog:lv_dlg t1.txt
@key ctrl+a
@type 5
display "5: `.lv_dlg.main.lv.value'"
@dump controls dialog:lv_dlg t2.txt
S
expect "90: 90"
expect "5: 10"
grep -q $'^main.lv\tspinner\t.*\t90\t90$' "$out/t1.txt" || fail "spinner_typed: the field after 90: $(grep lv "$out/t1.txt")"
grep -q $'^main.lv\tspinner\t.*\t5\t10$' "$out/t2.txt" || fail "spinner_typed: the field while 5 is typed: $(grep lv "$out/t2.txt")"

# 7. A view that is gone: members after OK change the objects only, and
# the next opening shows them.
edit_run gone <<'S'
@press dialog:c_dlg ok1
.c_dlg.log.value = ""
.c_dlg.main.ed1.setvalue "after"
.c_dlg.main.ck1.seton
display "closed [`.c_dlg.log.value'] [`.c_dlg.main.ed1.value'] `.c_dlg.main.ck1.value'"
_dialog create c
_dialog run c_dlg
@dump controls dialog:c_dlg g.txt
S
expect "closed [] [after] 1"
grep -qP '^main.ed1\tedit\t.*\tafter\t-$' "$out/g.txt" || fail "gone: ed1 does not show after"
grep -qP '^main.ck1\tcheckbox\t.*\ton$' "$out/g.txt" || fail "gone: ck1 is not on"

# 8. A radio group left open stops its page there, and only there: the
# next dialog's radios are made.
cat >"$out/u.dlg" <<'EOF2'
VERSION 10
POSITION . . 300 200
DIALOG main
BEGIN
RADIO a1 10 10 100 ., first
RADIO a2 10 30 100 .
RADIO b1 10 50 100 ., first
EDIT e 10 70 100 .
END
EOF2
cat >"$out/g.dlg" <<'EOF2'
VERSION 10
POSITION . . 400 300
DIALOG main
BEGIN
TEXT t1 10 10 100 30, label("T")
FRAME f1 10 50 200 50
BUTTON b1 10 110 . ., label("B")
EDIT e1 220 180 100 .
GROUPBOX gb 220 200 150 40, label("G")
CHECKBOX cg 220 10 150 60, groupbox label("Heads")
END
EOF2
run pages <<'S'
_dialog create u
_dialog run u_dlg
@dump controls dialog:u_dlg u.txt
_dialog create c
.c_dlg.create STRING log
_dialog run c_dlg
display "c [`.c_dlg.log.value']"
_dialog create g
.g_dlg.main.e1.hide
.g_dlg.main.b1.disabled = .
global greet Hi there
_dialog run g_dlg
@dump controls dialog:g_dlg g1.txt
display "b1 disabled `.g_dlg.main.b1.disabled'"
.g_dlg.main.t1.setlabel global greet
.g_dlg.main.gb.setlabel "New"
.g_dlg.main.e1.show
.g_dlg.main.b1.disable
@press dialog:g_dlg main.cg/check
@dump controls dialog:g_dlg g2.txt
display "cg `.g_dlg.main.cg.value'"
S
expect "cg 1"
expect "c [KofQofRon]"
expect "b1 disabled 0"
cut -f1 "$out/u.txt" | grep -qx "main.a2" || fail "pages: a2 not made"
cut -f1 "$out/u.txt" | grep -qx "main.b1\|main.e" && fail "pages: the page went on after the refused radio"
line() { awk -F'\t' -v p="$2" '$1 == p {print $4, $5, $6}' "$out/$1"; }
[[ $(line g1.txt main.e1) == "enabled hidden " ]] || fail "pages: e1 at opening: $(line g1.txt main.e1)"
[[ $(line g1.txt main.b1) == "enabled shown B" ]] || fail "pages: b1 at opening: $(line g1.txt main.b1)"
[[ $(line g2.txt main.t1) == "enabled shown Hi there" ]] || fail "pages: t1: $(line g2.txt main.t1)"
[[ $(line g2.txt main.gb) == "enabled shown New" ]] || fail "pages: gb: $(line g2.txt main.gb)"
[[ $(line g2.txt main.e1) == "enabled shown " ]] || fail "pages: e1 shown: $(line g2.txt main.e1)"
[[ $(line g2.txt main.b1) == "disabled shown B" ]] || fail "pages: b1 disabled: $(line g2.txt main.b1)"
grep -qP '^main.cg\tcheckbox\t220 8 150 62\tenabled\tshown\tHeads\ton$' "$out/g2.txt" || fail "pages: cg line"

# 8. Positions past what a screen holds, in the file and from setposition,
# stop at 32767 either way (the edit field and list box one pixel lower, as
# they sit, the list box one shorter; a button one lower).
dlg far.dlg <<'EOF2'
VERSION 10
POSITION . . 400 300
OK ok1
DIALOG main
BEGIN
EDIT ed 10 2147483647 2147483647 .
LISTBOX lb 2147483647 +2147483647 100 2147483647
BUTTON bt 10 40 50 20, label("B")
END
EOF2
run far <<'S'
_dialog create far
_dialog run far_dlg
@dump controls dialog:far_dlg f1.txt
.far_dlg.main.bt.setposition 2147483647 -2147483648
@dump controls dialog:far_dlg f2.txt
S
frame() { awk -F'\t' -v p="$2" '$1 == p {print $3}' "$out/$1"; }
[[ $(frame f1.txt main.ed) == "10 32768 32767 20" ]] || fail "far: edit at $(frame f1.txt main.ed)"
[[ $(frame f1.txt main.lb) == "32767 32768 100 32766" ]] || fail "far: list box at $(frame f1.txt main.lb)"
[[ $(frame f2.txt main.bt) == "32767 -32766 50 19" ]] || fail "far: button at $(frame f2.txt main.bt)"

finish
