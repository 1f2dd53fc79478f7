#!/bin/bash
# talvo-gui offscreen: the member programs of check boxes, radios, texts,
# frames, buttons, edit fields and spinners on the control objects (before
# any window exists).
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
SPINNER sp1 240 10 . ., min(1) max(10) default(4) onchange(log.append S)
TEXT t1 10 100 100 30, label("T")
TEXTBOX tb 10 140 150 ., label("B")
GROUPBOX gb 10 180 200 50, label("G")
FRAME f1 220 180 100 50
BUTTON bt 240 40 . ., label("Bt") onpush(log.append B)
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

finish
