# talvo-gui as a desktop application: files opened from the desktop or
# dropped become use/do commands (paths that would change the command are
# quoted or refused), unknown kinds alert; Quit with changed data asks, and
# "Don't Save" types "exit, clear" and saves the window places once; the Log,
# File and Print menus type their commands or alert; the toolbar's graph
# button follows the graph windows; a later talvo-gui hands its files to the
# running one.
. "$(dirname "$0")/shell_lib.inc"

# The datasets: made by talvo-px, one in a folder of its own and three whose
# names hold a quote, a dollar and a backquote.
mkdir -p "$out/sub"
cat >"$out/mk.do" <<'D'
set obs 3
gen x = _n
save sub/d, replace
save `"q"x.dta"'
save "m\$HOME.dta"
save "b\`y'.dta"
D
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out "$px" -q <mk.do >/dev/null) || fail "talvo-px made no datasets"
: >"$out/x.xyz"
printf 'display "printed document"\n' >"$out/pm.do"
: >"$out/old.log"

cat >"$out/s.txt" <<S
@openfile $out/sub/d.dta
@openfile $out/x.xyz
@openfile $out/sub/d.dta
pwd
@dump results r1.txt
clear
@drop Results $out/q"x.dta
display _N
@drop Command $out/m\$HOME.dta
display _N
@drop Results $out/b\`y'.dta
display _N
@action menu:Log logClose:
@answer file=old.log
@action menu:Log logBegin:
log close
clear
@action menu:File saveDocumentAs:
set obs 2
gen y = 1
@answer file=nine.dta filter=1
@action menu:File saveDocumentAs:
@dump menu Print p1.txt
set graphics on
gdi init 6 4 255 255 255
gdi line 0 0 32000 21333
gdi end
@idle
@dump toolbar Toolbar t1.txt
@dump menu Print p2.txt
doedit pm.do
@idle
@dump menu Print p3.txt
@answer file=doc.pdf
@menu Print/pm.do
@idle
@dump status st.txt
replace y = 2
@dump results r2.txt
@answer Don't Save
@action app quitTalvo:
display "not reached"
S
run_gui stdout.txt -q || fail "talvo-gui exit $?"
# Started with options of its own: the first request is ignored. The
# unknown kind alerts and types nothing; the dataset opens by its path and
# the working folder becomes its folder.
grep -qF $'Unable to recognize extension or open file!\tPlease select another file.' "$out/alerts.txt" ||
  fail "no alert for an unknown kind"
grep -qF 'x.xyz' "$out/r1.txt" && fail "the unknown kind was typed"
expect r1.txt ". use \"$out/sub/d.dta\""
[[ $(grep -c '^\. use' "$out/r1.txt") -eq 1 ]] || fail "the first request was not ignored"
expect r1.txt "$out/sub/"
# Each odd name opens its own file (3 observations each).
expect r2.txt ". use \`\"$out/q\"x.dta\"'"
expect r2.txt ". use \"$out/m\\\$HOME.dta\""
expect r2.txt ". use \"$out/b\\\`y'.dta\""
[[ $(grep -cxF 3 "$out/r2.txt") -eq 3 ]] || fail "the dropped datasets did not all open"
# The Log and File menus.
grep -qF $'There is no log to close.' "$out/alerts.txt" || fail "Log > Close without a log"
expect r2.txt ". log using \"$out/old.log\", replace"
expect r2.txt ". saveold \"$out/nine.dta\""
[[ -f $out/nine.dta ]] || fail "saveold wrote no file"
[[ $(grep -c '^\. save' "$out/r2.txt") -eq 1 ]] || fail "Save As without variables typed a command"
# The Print menu: its three items, then the graph after a separator.
[[ $(wc -l <"$out/p1.txt") -eq 3 ]] || fail "the Print menu has more than its items"
sed -n 4,5p "$out/p2.txt" | cut -f1,4 >"$out/p2.tail"
printf -- '---\nGraph\tprintDocument:\n' | diff - "$out/p2.tail" >/dev/null || fail "Print menu with a graph: $(cat "$out/p2.tail")"
# A Do-file Editor document: its own item after another separator, which
# prints it.
sed -n 6,7p "$out/p3.txt" | cut -f1,4 >"$out/p3.tail"
printf -- '---\npm.do\tprintDocument:\n' | diff - "$out/p3.tail" >/dev/null || fail "Print menu with a document: $(cat "$out/p3.txt")"
if command -v pdftotext >/dev/null; then
  pdftotext "$out/doc.pdf" - 2>/dev/null | grep -qF 'display "printed document"' || fail "the document was not printed"
fi
expect t1.txt $'7\tenabled'
expect t1.txt $'11\tdisabled'
# The status line shows the working folder (the last dropped file's).
[[ $(tail -n 1 "$out/st.txt") == "$out/" ]] || fail "status line: $(tail -n 1 "$out/st.txt")"
# Quit: the question, then exit, clear; the window places are saved.
grep -qF 'Do you want to save the changes you made to your data?' "$out/alerts.txt" || fail "Quit did not ask"
grep -qF 'not reached' "$out/stdout.txt" && fail "the program went on after Quit"
prefs="$out/.config/Talvo 10 Preferences/Default Preferences"
grep -q '^Toolbar status 1$' "$prefs" || fail "the toolbar's places were not saved"

# The toolbar's More button is enabled only while the engine waits at
# --more--, and pressing it shows the next page.
cat >"$out/s.txt" <<'S'
set obs 200
gen x = _n
@dump toolbar Toolbar m0.txt
@async
list x, noobs
@wait 2000
@dump toolbar Toolbar m1.txt
@dump results mr1.txt
@action toolbar handleMore: 11
@wait 1500
@dump results mr2.txt
@key q
@idle
@dump toolbar Toolbar m2.txt
capture playsnd
display "playsnd " _rc
@dump results ps.txt
S
run_gui stdout.txt -q || fail "talvo-gui exit $? on the --more-- script"
expect m0.txt $'11\tdisabled'
expect m1.txt $'11\tenabled'
expect m2.txt $'11\tdisabled'
(($(wc -l <"$out/mr2.txt") > $(wc -l <"$out/mr1.txt"))) || fail "the More button showed no next page"
# playsnd answers 691 when the sound file is missing.
want=691
[[ -f /usr/share/sounds/freedesktop/stereo/complete.oga ]] && want=0
expect ps.txt "playsnd $want"

# Opening from the desktop while the program runs: the second talvo-gui
# hands the file to the first through the socket and ends (the first is
# started without options, so it honours the first request).
rm -f "$out/s.txt"
cat >"$out/s2.txt" <<S
@wait 4000
@dump results r3.txt
S
(cd "$out" && exec env SYSDIR_TALVO="$sysdir" HOME="$out" TALVO_GUI_SCRIPT="$out/s2.txt" timeout 120 "$gui" \
  >"$out/bg.txt" 2>&1) &
pid=$!
for _ in $(seq 100); do [[ -S $out/talvo-gui.sock ]] && break; sleep 0.1; done
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out timeout 30 "$gui" sub/d.dta) || fail "the second program exit $?"
wait $pid || fail "the running program exit $?"
expect r3.txt ". use \"$out/sub/d.dta\""
finish
