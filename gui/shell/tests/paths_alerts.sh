# talvo-gui under Xvfb: file names with ':' and '\' as separators, "~" and
# bytes kept; a file the console named with ':' opens as written; window
# stopbox answered Yes and No in a do-file, a text cut with its warning,
# batch mode, and the window words all answered. talvo-px keeps its forms.
gui=$1 px=$2 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run
export TALVO_GUI_OUT=$out TERM=dumb SYSDIR_TALVO=$sysdir HOME=$out/home
count() { grep -cxF -- "$2" "$out/$1"; }
# Runs a script whose typed lines are logged (wherever the program shows its
# results): the log is $out/gui.txt.
run_gui() {
  { echo 'log using "'"$out"'/gui.txt", text replace'; cat "$1"; echo 'log close'; } >"$1.logged"
  (cd "$out/w" && TALVO_GUI_SCRIPT=$1.logged timeout 120 "${xvfb_run[@]}" "$gui" -q \
    </dev/null >"$out/gui.out" 2>"$out/gui.err") || fail "talvo-gui exit $? on $1"
}
mkdir -p "$out/w/sub" "$out/home" "$out/px"

# The console names its files as written.
(cd "$out/w" && printf 'set obs 2\ngen x = _n\nsave "a:b"\n' | "$px" -q >/dev/null) || fail "talvo-px save"
[[ -f $out/w/a:b.dta ]] || fail "talvo-px did not write a:b.dta"
(cd "$out/px" && printf 'set obs 1\ngen x = 1\nsave "sub\\t1"\npwd\n' | "$px" -q >"$out/px.txt") || fail "talvo-px run"
[[ -f $out/px/sub\\t1.dta ]] || fail "talvo-px did not write sub\\t1.dta as written"
expect px.txt "$out/px"

cat >"$out/paths.txt" <<'S'
use "a:b", clear
assert _N == 2 & x[2] == 2
save "sub\t1"
use "sub:t1", clear
assert x[2] == 2
confirm file "sub/t1.dta"
kova: unlink("sub:t1.dta")
capture confirm file "sub/t1.dta"
display "erased " _rc
kova: _mkdir("sub:k")
kova: direxists("sub\k")
mkdir "sub:m"
save "é"
cd ~
pwd
display "paths done"
S
run_gui "$out/paths.txt"
expect gui.txt "$out/home/"
[[ $(count gui.txt "$out/home/") == 2 ]] || fail "cd ~ and pwd do not both show the home folder with '/'"
expect gui.txt "paths done"
expect gui.txt "erased 601"
[[ -d $out/w/sub/k && -d $out/w/sub/m ]] || fail "_mkdir or mkdir did not read ':' as a separator"
grep -q '^r(' "$out/gui.txt" && fail "a path command failed: $(grep -B3 '^r(' "$out/gui.txt")"
[[ -f $out/w/$'\xc3\xa9'.dta ]] || fail "the name é.dta is not the bytes C3 A9 .dta: $(ls "$out/w" | od -c)"

# The stop box in a do-file: Yes goes on, No ends it with r(1).
printf 'window stopbox rusure "Sure?" "Changes will be lost."\ndisplay "went on"\n' >"$out/w/f.do"
long=$(printf 'x%.0s' {1..600})
cut=$(printf 'x%.0s' {1..501})
cat >"$out/alerts.txt.in" <<S
@answer Yes
do f.do
display "first done"
@answer No
do f.do
display "second done"
window stopbox note "$long"
window stopbox stop "Stop." " left out" "three"
window menu
window
window junk
S
rm -f "$out/alerts.txt"
run_gui "$out/alerts.txt.in"
[[ $(count gui.txt "went on") == 1 ]] || fail "went on shown $(count gui.txt "went on") times, not once"
expect gui.txt "first done"
expect gui.txt "second done"
grep -A3 -F '. window stopbox stop' "$out/gui.txt" | grep -qxF 'r(1);' || fail "stop does not end with r(1)"
expect gui.txt "Warning: Message text exceeded maximum length"
grep -qF "not available" "$out/gui.txt" && fail "a window word is not available"
expect gui.txt "r(198);"
expect gui.txt "junk not allowed"
expect alerts.txt "critical	Sure?	Changes will be lost.	Yes|No	Yes"
expect alerts.txt "critical	Sure?	Changes will be lost.	Yes|No	No"
expect alerts.txt "informational	$cut		OK	default"
expect alerts.txt "critical	Stop.	three	OK	default"
[[ $(wc -l <"$out/alerts.txt") == 4 ]] || fail "alerts: $(cat "$out/alerts.txt")"

# Batch mode shows nothing and goes on.
rm -f "$out/alerts.txt"
printf 'window stopbox rusure "Sure?"\ndisplay "after"\n' >"$out/w/job.do"
(cd "$out/w" && timeout 120 "${xvfb_run[@]}" "$gui" -b do job.do) || fail "batch exit $?"
expect w/job.log "request ignored because of batch mode"
expect w/job.log "after"
grep -q 'Sure?' "$out/alerts.txt" 2>/dev/null && fail "batch mode showed the stop box"

# The console has no window command.
printf 'window stopbox note "x"\n' | "$px" -q >"$out/pxw.txt"
expect pxw.txt "unrecognized command:  window"

finish gui.txt gui.err
