# talvo-gui offscreen: dialog windows. The window and its layout (one page,
# tabs for several, the standard buttons' slots), OK, Cancel, Submit, Copy,
# Help, Reset and the close box with the values they keep or roll back,
# the keys, the required-field alert, modal dialogs and child dialogs as
# sheets, the table of open dialogs, placement, and dialogs that cannot be
# shown. Pages hold no control views (no kind is registered here): the
# programs read the control objects.
. "$(dirname "$0")/dialogs_lib.inc"
noalert() { ! grep -qF -- "$1" "$out/alerts.txt" 2>/dev/null || fail "${group}: alert: $1"; }
# has FILE LINE-START: a line of the dump begins so.
has() { grep -qF -- "$2" "$out/$1" && grep -F -- "$2" "$out/$1" | grep -q "^$2" || fail "${group}: $1 has no line: $2"; }
lacks() { ! grep -qF -- "$2" "$out/$1" 2>/dev/null || fail "${group}: $1 has: $2"; }

dlg t.dlg <<'E'
VERSION 10
POSITION . . 400 250
OK ok1
CANCEL can1
DIALOG main, title("T")
BEGIN
END
PROGRAM command
BEGIN
  put "display 42"
END
E
dlg t3.dlg <<'E'
VERSION 10
POSITION . . 400 250
OK ok1
CANCEL can1
SUBMIT sub1
HELP hlp1, view("help summarize")
RESET res1
COPY cp1
DIALOG main, title("Three") tabtitle("Main")
BEGIN
END
DIALOG opt, tabtitle("Options")
BEGIN
END
DIALOG adv, tabtitle("Advanced")
BEGIN
END
PROGRAM command
BEGIN
  put "display 3"
END
E
printf 'VERSION 10\nPOSITION . . 200 100\nCANCEL can1\nDIALOG main\nBEGIN\nEND\n' | dlg conly.dlg
printf 'VERSION 10\nPOSITION . . 200 100\nDIALOG main, title("Bare")\nBEGIN\nEND\n' | dlg bare.dlg

# 1. Layout: the content grows by 35 for the buttons (and by 24 x 50 for
# tabs); OK takes the rightmost slot, Cancel and Submit the next ones; the
# icon buttons go from the left and show their images; pages of a tab
# view are its items.
run layout <<'S'
_dialog show t
@dump windows w1.txt
@dump controls dialog:t_dlg c1.txt
.t_dlg.main.setactive
display "setactive rc " _rc
.t_dlg.Cancel
_dialog show t3
@dump windows w3.txt
@dump controls dialog:t3_dlg c3.txt
display "tabindex `.t3_dlg.main.tabindex' `.t3_dlg.opt.tabindex' `.t3_dlg.adv.tabindex'"
.t3_dlg.adv.setactive
.t3_dlg.opt.settabtitle "Extras"
@dump controls dialog:t3_dlg c4.txt
.t3_dlg.settitle "Renamed"
@dump windows w4.txt
.t3_dlg.Execute "settitle Executed"
@dump windows w4b.txt
.t3_dlg.create LIST mylist
display "list `.t3_dlg.mylist.isa'"
cap noi .t3_dlg.create WIDGET x
display "create rc " _rc
.t3_dlg.Submit
.t3_dlg.Cancel
cap noi .t3_dlg.Ok
display "closed Ok rc " _rc
_dialog show conly
@dump windows w5.txt
@dump controls dialog:conly_dlg c5.txt
.conly_dlg.Cancel
_dialog show bare
@dump windows w6.txt
S
grep -q "^T${T}.*${T}400 285${T}" "$out/w1.txt" || fail "layout: one page is not 400 x 285: $(head -1 "$out/w1.txt")"
has c1.txt "ok1${T}button${T}312 251 84 32${T}enabled${T}shown${T}OK"
has c1.txt "can1${T}button${T}228 251 84 32${T}enabled${T}shown${T}Cancel"
has c1.txt "main${T}container${T}0 0 400 250"
lacks c1.txt "tabview"
expect "setactive rc 0"
grep -q "^Three${T}.*${T}424 335${T}" "$out/w3.txt" || fail "layout: three pages are not 424 x 335"
has c3.txt "ok1${T}button${T}336 301 84 32"
has c3.txt "can1${T}button${T}252 301 84 32"
has c3.txt "sub1${T}button${T}168 301 84 32${T}enabled${T}shown${T}Submit"
has c3.txt "hlp1${T}button${T}10 303 22 22${T}enabled${T}shown${T}Help${T}image"
has c3.txt "res1${T}button${T}35 303 22 22${T}enabled${T}shown${T}Reset${T}image"
has c3.txt "cp1${T}button${T}60 303 22 22${T}enabled${T}shown${T}Copy Command to Clipboard${T}image"
has c3.txt "_tabs${T}tabview${T}3 10 418 290${T}enabled${T}shown${T}Main|Options|Advanced"
has c3.txt "main${T}container${T}12 38 400 250${T}enabled${T}shown"
has c3.txt "opt${T}container${T}12 38 400 250${T}enabled${T}hidden"
expect "tabindex 0 1 2"
has c4.txt "adv${T}container${T}12 38 400 250${T}enabled${T}shown"
has c4.txt "main${T}container${T}12 38 400 250${T}enabled${T}hidden"
has c4.txt "_tabs${T}tabview${T}3 10 418 290${T}enabled${T}shown${T}Main|Extras|Advanced"
grep -q "^Renamed${T}" "$out/w4.txt" || fail "layout: settitle did not retitle the window"
grep -q "^Executed${T}" "$out/w4b.txt" || fail "layout: Execute did not run its action"
expect "list array"
expect "create rc 198"
expect "3"
expect "closed Ok rc 111"
has c5.txt "can1${T}button${T}112 101 84 32"
grep -q "^Bare${T}.*${T}200 100${T}" "$out/w6.txt" || fail "layout: a dialog without buttons grew"

# 2. OK: the command goes to the Command window and runs; the window and
# the backup are gone. With guixeqcmd off it is put in S_GUICMD instead.
# Return presses OK, Escape Cancel.
run ok <<'S'
_dialog show t
@press dialog:t_dlg ok1
display "hwnd [`.t_dlg._dlg_hwnd.isa'] backup [`._dlg__0.isa'] class `.t_dlg.classname'"
@dump windows w1.txt
set guixeqcmd off
_dialog show t
@press dialog:t_dlg ok1
display "macro [$S_GUICMD]"
set guixeqcmd on
_dialog show t
@key Return
display "after Return"
_dialog show t
@key Escape
display "after Escape [`.t_dlg._dlg_hwnd.isa']"
@dump windows w2.txt
@dump dialogs d.txt
_dialog show t
_dialog show t3
cap noi _dialog discard t3_dlg
display "discard one rc " _rc
@dump dialogs d2.txt
_dialog discard
@dump dialogs d3.txt
display "t after discard [`.t_dlg.classname']"
S
expect ". display 42"
expect "42"
expect "hwnd [] backup [] class d_resource"
expect '. global S_GUICMD `"display 42"'"'"
expect "macro [display 42]"
[[ $(grep -c '^42$' "$out/r.txt") == 2 ]] || fail "ok: Return did not press OK"
expect "after Escape []"
lacks w1.txt "T${T}"
lacks w2.txt "T${T}"
[[ $(cat "$out/d.txt") == "exist 1 up 0" ]] || fail "ok: the table: $(cat "$out/d.txt")"
expect "discard one rc 0"
[[ $(cat "$out/d2.txt") == $'exist 1 up 1\ndialog:t_dlg\t-\t-\t-' ]] || fail "ok: discard of one: $(cat "$out/d2.txt")"
[[ $(cat "$out/d3.txt") == "exist 0 up 0" ]] || fail "ok: discard of all: $(cat "$out/d3.txt")"
expect "t after discard []"

# 3. Submit keeps the window and refreshes the backup, so Cancel returns to
# the values as submitted; shift+Return presses Submit. A password field is
# empty after the window closes and in backups. Copy puts the command on
# the clipboard; GetSubmit prints it.
dlg s.dlg <<'E'
VERSION 10
POSITION . . 300 200
OK ok1
SUBMIT sub1
CANCEL can1
COPY cp1
DIALOG main, title("S")
BEGIN
  CHECKBOX ck1 10 10 100 20, label("one")
  EDIT pw 10 40 100 20, password
END
PROGRAM command
BEGIN
  put "display 40+"
  put main.ck1
END
E
run submit <<'S'
_dialog show s
.s_dlg.main.ck1.value = 1
.s_dlg.main.pw.value = "hush1"
@key shift+Return
@dump dialogs d1.txt
display "backup pw [`._dlg__0.main.pw.value'] ck1 `._dlg__0.main.ck1.value'"
.s_dlg.main.ck1.value = 0
.s_dlg.GetSubmit
@press dialog:s_dlg cp1
@dump clipboard clip.txt
@press dialog:s_dlg can1
display "after Cancel ck1 `.s_dlg.main.ck1.value' pw [`.s_dlg.main.pw.value']"
set debug on
_dialog show s
.s_dlg.main.pw.value = "hush2"
@press dialog:s_dlg ok1
set debug off
display "after OK pw [`.s_dlg.main.pw.value']"
S
expect ". display 40+1"
expect "41"
grep -q "^dialog:s_dlg" "$out/d1.txt" || fail "submit: the window closed"
expect "backup pw [] ck1 1"
expect "display 40+0"
[[ $(cat "$out/clip.txt") == "display 40+0" ]] || fail "submit: clipboard [$(cat "$out/clip.txt")]"
expect "after Cancel ck1 1 pw []"
expect "after OK pw []"
grep -v '^\. \.s_dlg\.main\.pw\.value = "hush' "$out/r.txt" | grep -q hush && fail "submit: a password reached the log"

# 4. A failing OK keeps the window open; the close box then rolls back to
# the backup but keeps persistent properties. A required field left empty
# is named in an alert and the window stays. Help opens the Viewer; Reset
# rebuilds the dialog with its persistent members.
dlg f.dlg <<'E'
VERSION 10
POSITION . . 300 200
OK ok1
CANCEL can1
HELP hlp1, view("help summarize")
RESET res1
DIALOG main, title("F")
BEGIN
  CHECKBOX ck1 10 10 100 20, label("one") default(0)
END
PROGRAM command
BEGIN
  frob
END
E
dlg req.dlg <<'E'
VERSION 10
POSITION . . 300 200
OK ok1
CANCEL can1
DIALOG main, title("R")
BEGIN
  VARLIST vl1 10 10 100 20, label("Dependent") error("Dependent variable")
END
PROGRAM command
BEGIN
  put "regress "
  varlist main.vl1
END
E
run close <<'S'
_dialog show f
.f_dlg.create PSTRING ps
.f_dlg.ps.value = "kept"
.f_dlg.main.ck1.value = 1
@press dialog:f_dlg ok1
@dump dialogs d1.txt
@close dialog:f_dlg
display "close box: ck1 `.f_dlg.main.ck1.value' ps [`.f_dlg.ps.value'] up [`.f_dlg._dlg_hwnd.isa']"
_dialog show f
.f_dlg.main.ck1.value = 1
.f_dlg.create PSTRING ps
.f_dlg.ps.value = "stays"
@press dialog:f_dlg res1
@dump dialogs d2.txt
display "reset: ck1 `.f_dlg.main.ck1.value' ps [`.f_dlg.ps.value']"
@press dialog:f_dlg hlp1
display "helped"
@dump windows w.txt
@press dialog:f_dlg can1
_dialog show req
@press dialog:req_dlg ok1
@dump dialogs d3.txt
S
grep -q "^dialog:f_dlg" "$out/d1.txt" || fail "close: a failed OK closed the window"
expect "close box: ck1 0 ps [kept] up []"
grep -q "^dialog:f_dlg" "$out/d2.txt" || fail "close: Reset left no window"
expect "reset: ck1 0 ps [stays]"
grep -q "^Viewer" "$out/w.txt" || fail "close: Help opened no Viewer: $(cut -f1 "$out/w.txt" | tr '\n' ' ')"
alert '"Dependent variable" must be filled in.'
grep -q "^dialog:req_dlg" "$out/d3.txt" || fail "close: the required field's dialog closed"

# 5. Child dialogs: a sheet on the parent, modal; OK on the parent while a
# child is up alerts and closes nothing; with nomodal the child has a window
# of its own. Moving a child keeps the start point, moving a dialog sets it.
dlg p.dlg <<'E'
VERSION 10
POSITION . . 300 200
OK ok1
CANCEL can1
DIALOG main, title("Parent")
BEGIN
END
E
dlg c.dlg <<'E'
VERSION 10
POSITION . . 200 100
OK ok1, label("Done")
CANCEL can1
DIALOG main, title("C")
BEGIN
END
E
dlg cn.dlg <<'E'
VERSION 10
POSITION . . 200 100
CANCEL can1
DIALOG main, title("CN")
BEGIN
END
E
dlg m.dlg <<'E'
VERSION 10
MODAL
POSITION . . 200 100
CANCEL can1
DIALOG main, title("M")
BEGIN
END
E
printf '_dialog show m\ndisplay "after the modal dialog"\n' >"$out/mm.do"
run children <<'S'
@dump dialog_point p1.txt
_dialog show p
.p_dlg.create CHILD c
@dump dialogs d1.txt
@place dialog:p_c1 50 60
@dump dialog_point p2.txt
@press dialog:p_dlg ok1
@dump dialogs d2.txt
@press dialog:p_c1 can1
.p_dlg.create CHILD cn
@press dialog:p_dlg ok1
@press dialog:p_c2 can1
.p_dlg.create CHILD c AS c3, nomodal
@dump dialogs d3.txt
@press dialog:p_c3 can1
@place dialog:p_dlg 70 80
@dump dialog_point p3.txt
@press dialog:p_dlg ok1
@async
do mm.do
@wait 300
@dump dialogs d4.txt
@dump results r4.txt
@press dialog:m_dlg can1
@idle
@dump results r5.txt
@dump dialogs d5.txt
S
[[ $(cat "$out/p1.txt") == "265 505" ]] || fail "children: dialog_point at start $(cat "$out/p1.txt")"
grep -qx "dialog:p_c1${T}modal${T}sheet${T}dialog:p_dlg" "$out/d1.txt" || fail "children: the child is no sheet: $(cat "$out/d1.txt")"
[[ $(cat "$out/p2.txt") == "265 505" ]] || fail "children: moving a child moved dialog_point"
alert 'The "C" dialog requires your attention.'$'\t''Either press "Done" on that dialog or close it before proceeding.'
alert 'The "CN" dialog requires your attention.'$'\t''You must close that dialog before you can proceed.'
grep -q "^dialog:p_dlg" "$out/d2.txt" || fail "children: OK closed the parent while the child was up"
grep -qx "dialog:p_c3${T}-${T}-${T}-" "$out/d3.txt" || fail "children: nomodal: $(cat "$out/d3.txt")"
[[ $(cat "$out/p3.txt") == "70 80" ]] || fail "children: moving the parent: $(cat "$out/p3.txt")"
grep -qx "dialog:m_dlg${T}modal${T}-${T}-" "$out/d4.txt" || fail "children: MODAL: $(cat "$out/d4.txt")"
# A MODAL dialog holds the command that showed it until it closes.
grep -qx "after the modal dialog" "$out/r4.txt" && fail "children: _dialog show of a MODAL dialog returned at once"
grep -qx "after the modal dialog" "$out/r5.txt" || fail "children: the do-file did not go on after the MODAL dialog closed"
[[ $(head -1 "$out/d5.txt") == "exist 5 up 0" ]] || fail "children: the table at the end: $(head -1 "$out/d5.txt")"

# The child's OK hands its command to the parent's STRING property and runs
# the parent's action; an exit string naming no property is reported and
# the child still closes.
printf 'PROGRAM command\nBEGIN\n  put "child says hi"\nEND\n' >>"$out/c.dlg"
run parent <<'S'
_dialog show p
.p_dlg.create STRING got
.p_dlg.create CHILD c
.p_dlg.c.setExitString got
.p_dlg.c.setOkAction "settitle Answered"
@press dialog:p_c1 ok1
display "got [`.p_dlg.got.value']"
@dump windows w1.txt
.p_dlg.create CHILD c AS c2
.p_dlg.c2.setExitString nosuch
@press dialog:p_c2 ok1
@dump dialogs d.txt
.p_dlg.create CHILD c AS c3
@press dialog:p_dlg can1
@dump dialogs d2.txt
S
expect "got [child says hi]"
grep -q "^Answered${T}" "$out/w1.txt" || fail "parent: the OK action did not run in the parent"
grep -qF "nosuch does not exist in parent" "$out/r.txt" || fail "parent: no report of the missing property"
[[ $(grep -c "^dialog:" "$out/d.txt") == 1 ]] || fail "parent: $(cat "$out/d.txt")"
[[ $(head -1 "$out/d2.txt") == "exist 4 up 0" ]] || fail "parent: Cancel left a child up: $(cat "$out/d2.txt")"

# 6. Placement: the first dialog is centred, a second one opened while the
# first is up cascades from it, one opened after all closed goes where the
# last cascade started.
printf 'VERSION 10\nPOSITION . . 200 100\nCANCEL can1\nDIALOG main, title("A%s")\nBEGIN\nEND\n' 1 | dlg a1.dlg
printf 'VERSION 10\nPOSITION . . 200 100\nCANCEL can1\nDIALOG main, title("A%s")\nBEGIN\nEND\n' 2 | dlg a2.dlg
printf 'VERSION 10\nPOSITION . . 200 100\nCANCEL can1\nDIALOG main, title("A%s")\nBEGIN\nEND\n' 3 | dlg a3.dlg
run placement <<'S'
_dialog show a1
_dialog show a2
@dump windows w1.txt
.a1_dlg.Cancel
.a2_dlg.Cancel
_dialog show a3
@dump windows w2.txt
S
pos() { awk -F'\t' -v t="$2" '$1 == t { print $2 }' "$out/$1" | cut -d' ' -f1,2; }
read -r x1 y1 <<<"$(pos w1.txt A1)"
read -r x2 y2 <<<"$(pos w1.txt A2)"
read -r x3 y3 <<<"$(pos w2.txt A3)"
[[ -n $x1 && $((x2 - x1)) == 20 && $((y1 - y2)) == 20 ]] || fail "placement: A2 at $x2 $y2 is not cascaded from A1 at $x1 $y1"
[[ $x3 == "$x2" && $y3 == "$y2" ]] || fail "placement: A3 at $x3 $y3, the last cascade start $x2 $y2"

# 7. No window for lack of a page: reported as error 198 by show and run.
printf 'VERSION 10\nPOSITION . . 100 100\nOK ok1\n' | dlg nodlg.dlg
run nowindow <<'S'
cap noi _dialog show nodlg
display "show rc " _rc
_dialog create nodlg
cap noi _dialog run nodlg_dlg
display "run rc " _rc
S
expect "show rc 198"
expect "run rc 198"
alert "Unable to invoke nodlg dialog (error 198)"
finish
