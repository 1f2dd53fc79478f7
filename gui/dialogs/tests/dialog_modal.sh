# talvo-gui offscreen: dialog windows and the program's modal state. While
# the Data Editor holds the program every dialog window (a child sheet too)
# is disabled and takes no press; closing the editor gives each control back
# the state it had. Quitting closes the dialogs' sheets (not their parents)
# before exit is typed. Dialog links of Viewers and the Variables window's
# Rename, Edit Variable Label and Format items open dialog windows with
# their messages, or report the dialog they cannot make.
. "$(dirname "$0")/dialogs_lib.inc"
# state FILE PATH: the enabled field of a view in a controls dump.
state() { awk -F'\t' -v p="$2" '$1 == p { print $4 }' "$out/$1"; }

dlg t.dlg <<'E'
VERSION 10
POSITION . . 300 200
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
dlg c.dlg <<'E'
VERSION 10
POSITION . . 200 100
OK ok1
CANCEL can1
DIALOG main, title("C")
BEGIN
END
E

# 1. The Data Editor makes the program modal: both windows' buttons are
# disabled and a press does nothing; after the editor they are back.
run editor <<'S'
set obs 2
generate x = _n
_dialog show t
.t_dlg.create CHILD c
@dump controls dialog:t_dlg c0.txt
@dump controls dialog:t_c1 k0.txt
@async
edit
@wait 1000
@dump controls dialog:t_dlg c1.txt
@dump controls dialog:t_c1 k1.txt
@press dialog:t_c1 can1
@dump dialogs d1.txt
@close editor
@wait 500
display "after editor"
@dump controls dialog:t_dlg c2.txt
@dump controls dialog:t_c1 k2.txt
@press dialog:t_c1 can1
@press dialog:t_dlg ok1
@dump dialogs d2a.txt
display "sync"
@dump dialogs d2.txt
S
for f in c0 c2; do
  for b in ok1 can1; do [[ $(state $f.txt $b) == enabled ]] || fail "editor: $b in $f: $(cat "$out/$f.txt")"; done
done
for f in c1 k1; do
  for b in ok1 can1; do [[ $(state $f.txt $b) == disabled ]] || fail "editor: $b in $f: $(cat "$out/$f.txt")"; done
done
[[ $(state k0.txt can1) == enabled && $(state k2.txt can1) == enabled ]] || fail "editor: the child's Cancel: $(cat "$out/k2.txt")"
grep -qx "dialog:t_c1${T}modal${T}sheet${T}dialog:t_dlg" "$out/d1.txt" || fail "editor: a press closed the child: $(cat "$out/d1.txt")"
grep -qx "press can1: disabled" "$out/script.log" || fail "editor: the press was not refused"
! grep -q "^dialog:$T" "$out/d2a.txt" || fail "editor: a closed window back in the list: $(cat "$out/d2a.txt")"
[[ $(cat "$out/d2.txt") == "exist 2 up 0" ]] || fail "editor: at the end $(cat "$out/d2.txt")"
expect ". display 42"
expect "42"

# 2. Quit with a parent and its child sheet up while a command runs: the
# sheet is closed, the parent stays; the break ends the command and the
# typed exit ends the program.
rm -f "$out/d3.txt"
cat >"$out/s.txt" <<'S'
_dialog show t
.t_dlg.create CHILD c
@async
sleep 20000
@wait 300
@action app quitTalvo:
@dump dialogs d3.txt
S
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt timeout 60 "$gui" -q \
  >/dev/null 2>"$out/err.txt") || fail "quit: talvo-gui exit $?"
printf 'exist 2 up 1\ndialog:t_dlg\t-\t-\t-\n' | diff - "$out/d3.txt" >&2 || fail "quit: the sheet was not closed alone"
# exit typed with a sheet up closes it before the class system ends.
printf '_dialog show t\n.t_dlg.create CHILD c\nexit\n' >"$out/s.txt"
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt timeout 60 "$gui" -q \
  >/dev/null 2>"$out/err.txt") || fail "exit with a sheet: talvo-gui exit $?"

# 3. Dialog links and the Variables window's items.
dlg variable_rename.dlg <<'E'
VERSION 10
POSITION . . 200 100
OK ok1
CANCEL can1
DIALOG main, title("Rename")
BEGIN
END
E
cp "$out/variable_rename.dlg" "$out/variable_relabel.dlg"
cp "$out/variable_rename.dlg" "$out/lnk.dlg"
printf '{dialog lnk, name(l1) message(hi there):open lnk} {dialog nosuch, name(n1):open nosuch}\n' >"$out/links.tmcl"
run items <<'S'
_dialog show t
.t_dlg.create CHILD c
@press dialog:t_c1 can1
@press dialog:t_dlg ok1
@dump dialogs d5.txt
clear
set obs 1
generate price = 1
label variable price "Price in USD"
@select Variables 1
@click Variables 60 20 right
@choose Rename...
@click Variables 60 20 right
@choose Edit Variable Label...
@click Variables 60 20 right
@choose Format...
display "rename [`.variable_rename_dlg.__MESSAGE.value'] " `"relabel [`.variable_relabel_dlg.__MESSAGE.value']"'
view "links.tmcl"
@clicklink viewer:#1 open lnk
@clicklink viewer:#1 open nosuch
display "link [`.l1_dlg.__MESSAGE.value']"
@dump dialogs d4.txt
S
expect 'rename [price] relabel [price `"Price in USD"'"']"
expect "link [hi there]"
alert "Unable to invoke nosuch, name(n1) dialog (error 601)"
# A child closed just before its parent's OK does not come back to the list.
! grep -q "^dialog:$T" "$out/d5.txt" || fail "items: a closed window back in the list: $(cat "$out/d5.txt")"
for w in variable_rename_dlg variable_relabel_dlg format_chooser_dlg l1_dlg; do
  grep -q "^dialog:$w$T" "$out/d4.txt" || fail "items: no window $w: $(cat "$out/d4.txt")"
done
finish
