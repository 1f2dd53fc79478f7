# talvo-gui offscreen: dialog programs of created dialogs run as the action
# "program" of a child link's callthru (inside a command) and through the
# script step @dlgprogram (at the prompt, as a button does): commands handed
# to the Command window, to the key ring and run at once, the VERSION 9
# form of talvo, the alert of a required field, the question before a file
# is replaced, the busy alert, and the debug texts of a failing program.
. "$(dirname "$0")/dialogs_lib.inc"

logged() { grep -qxF -- "$1" "$out/script.log" 2>/dev/null || fail "${group}: not logged: $1"; }

cat >"$out/t.dlg" <<'EOF2'
VERSION 10
POSITION . . 400 250
OK ok1
CANCEL can1
DIALOG main, title("T")
BEGIN
EDIT vl1 10 10 100 20, error(Dependent variable)
FILE fn 10 30 100 20, defext(.dta)
CHECKBOX ck1 10 50 100 20, option(detail)
END
PROGRAM command
BEGIN
put "display 42"
talvo
END
PROGRAM required
BEGIN
put "regress "
varlist main.vl1
talvo
END
PROGRAM save
BEGIN
repfile main.fn
put "save " main.fn ", replace"
talvo
END
PROGRAM hidden
BEGIN
put "error 7"
talvo hidden
if _rc {
put "display 6*7+57"
talvo hidden
}
put "summarize x"
beginoptions
option main.ck1
endoptions
END
PROGRAM ask
BEGIN
stopbox rusure "Replace the data?"
put "display 5"
END
PROGRAM note
BEGIN
stopbox note "Just so you know."
stopbox stop "Cannot go on." "Fill in the form."
put "display 6"
END
PROGRAM bad
BEGIN
put "display 1"
frob
END
EOF2
cat >"$out/v9.dlg" <<'EOF2'
VERSION 9.2
POSITION . . 400 250
DIALOG main
BEGIN
END
PROGRAM command
BEGIN
put "display 1"
talvo queue
put "display 2"
END
EOF2

# 1. A program action inside a command: its command goes to the Command
# window and runs after it; a required field left empty shows the alert
# and hands on nothing; talvo hidden is refused while a command runs.
run actions <<'S'
_dialog create t
.lnk = .d_child.new
.lnk._dlg_rsrcname = "t_dlg"
.lnk.callthru "program command"
.lnk.callthru "program required"
.lnk.callthru "program hidden"
display "after"
S
expect ". display 42"
expect "42"
expect "after"
alert 'An error exists on the "T" dialog.'
alert '"Dependent variable" must be filled in.'
alert 'Talvo is busy and cannot perform the action you requested.'
grep -q "regress" "$out/r.txt" && fail "actions: the failed program handed on its command"

# 2. At the prompt: talvo hidden runs at once and sets _rc; the VERSION 9
# dialog takes "talvo queue" as plain talvo; the rest is the result.
run prompt <<'S'
clear
set obs 3
gen x = _n
_dialog create t
_dialog create v9
.t_dlg.main.ck1.value = 1
@dlgprogram v9_dlg command
display "done"
@dlgprogram t_dlg hidden
display "end"
S
logged "dlgprogram 0 |summarize x, detail| "
logged "dlgprogram 0 |display 2| "
expect ". display 1"
expect "1"
# The hidden commands ran: the second one's output is in the results.
grep -q '99$' "$out/r.txt" || fail "prompt: no output of the hidden command"
grep -q "Talvo is busy" "$out/alerts.txt" 2>/dev/null && fail "prompt: busy alert at the prompt"

# 3. repfile: the dialog's FILE control keeps its extension with the period;
# No stops the program before the command would replace the file.
run replace <<'S'
clear
set obs 2
gen y = 1
save results
_dialog create t
.t_dlg.main.fn.value = "results"
@answer No
@dlgprogram t_dlg save
.t_dlg.main.fn.value = "other"
@dlgprogram t_dlg save
display "fine"
S
logged "dlgprogram 9022 || "
alert 'results.dta already exists.'
alert 'Do you want to replace it?'
grep -q "results..dta" "$out/alerts.txt" && fail "replace: the name has two periods"
logged "dlgprogram 0 || "
[[ -f $out/other.dta ]] || fail "replace: other.dta not saved"

# 4. stopbox: Yes and a note go on; No and a stop box end the program.
run stopbox <<'S'
_dialog create t
@answer No
@dlgprogram t_dlg ask
@answer Yes
@dlgprogram t_dlg ask
@dlgprogram t_dlg note
S
logged "dlgprogram 9998 || "
logged "dlgprogram 0 |display 5| "
alert 'Replace the data?'
alert 'Just so you know.'
alert $'critical\tCannot go on.\tFill in the form.'
[[ $(grep -c . "$out/alerts.txt") == 4 ]] || fail "stopbox: not four alerts"

# 5. With set debug on a failing program prints its code and the command
# so far; the required field shown to the Submit path makes no alert.
run debug <<'S'
_dialog create t
set debug on
@dlgprogram t_dlg bad
@dlgprogram t_dlg required noalert
set debug off
S
expect ">> frob"
expect "invalid cmd"
expect "error 9001"
expect "cmd was |display 1|"
expect "error 101"
logged "dlgprogram 101 |regress | main.vl1"
[[ -s $out/alerts.txt ]] && fail "debug: an alert from the noalert run: $(cat "$out/alerts.txt")"

finish
