# talvo-gui end to end: the Command window (completion, history recall,
# Return) and the key ring (a line that does not fit is refused whole).
# Output is read from a log the session opens, so the checks do not depend
# on how the Results window draws.
gui=$1 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run
export TALVO_GUI_OUT=$out
# expect FILE LINE: the file holds the line exactly (trailing blanks aside).
expect() { sed 's/ *$//' "$out/$1" | grep -qxF -- "$2" || fail "$1 lacks: $2"; }
beeps() { grep -cx beep "$out/script.log" 2>/dev/null; }
run_gui() {  # script file
  rm -f "$out/script.log"
  (cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$1 \
    timeout 120 "${xvfb_run[@]}" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") ||
    fail "talvo-gui exit $? on $1"
}

# Until main installs the Command window there is nothing to test.
printf '@dump windows w.txt\n' >"$out/w.txt.script"
run_gui "$out/w.txt.script"
grep -q '^Command	' "$out/w.txt" 2>/dev/null || { echo "talvo-gui has no Command window"; exit 77; }

# Completion, Return, recall.
cat >"$out/a.txt" <<'S'
set linesize 80
log using a.log, text
clear
set obs 3
gen myvariable = 1
@type su myv
@key Tab
@dump command tab.txt
@key Return
@idle
@dump command afterreturn.txt
@type zz
@key Tab
@dump command zz.txt
@key Escape
@key PageUp
@key PageUp
@key PageUp
@dump command up3.txt
@key PageDown
@key PageDown
@dump command down2.txt
@key PageDown
@dump command down3.txt
@key ctrl+r
@dump command ctrlr.txt
@key ctrl+b
@dump command ctrlb.txt
global F2 "display 6*7;"
global F3 "summarize"
@key F2
@idle
@type d
@key F3
@dump command f3.txt
@key Escape
@focus Results
@type d
@dump command fromresults.txt
@key Escape
log close
S
run_gui "$out/a.txt"
expect tab.txt "su myvariable"
expect afterreturn.txt ""
expect zz.txt "zz"
[[ $(beeps) == 1 ]] || fail "Tab after zz: $(beeps) beeps, not 1"
expect a.log ". su myvariable"
expect a.log "  myvariable |         3           1           0          1          1"
expect up3.txt "set obs 3"
expect down2.txt "su myvariable"
expect down3.txt ""
expect ctrlr.txt "su myvariable"
expect ctrlb.txt ""
# A function key's text ending in ";" runs; another is only inserted, with
# a blank between it and the text before.
expect a.log ". display 6*7"
expect a.log "42"
expect f3.txt "d summarize"
# Typing in the Results window types into the Command window.
expect fromresults.txt "d"

# Four lines of 50,009 characters typed while a command runs: the ring
# (one more than the 165,216 bytes of the command line) takes three whole;
# the fourth is refused whole, with one beep, and stays in the window.
x=$(printf '%*s' 49999 '' | tr ' ' x)
{
  echo 'set more off'
  echo 'log using b.log, text'
  echo '@async'
  echo 'sleep 3000'
  echo '@wait 500'
  for n in 1 2 3 4; do
    echo "@paste global g$n $x"
    echo '@key Return'
  done
  echo '@dump command kept.txt'
  echo '@key Escape'
  echo '@idle'
  for n in 1 2 3 4; do echo "display \"g$n \`: length global g$n'\""; done
  echo 'log close'
} >"$out/b.txt"
run_gui "$out/b.txt"
expect b.log "g1 49999"
expect b.log "g2 49999"
expect b.log "g3 49999"
expect b.log "g4 0"
[[ $(beeps) == 1 ]] || fail "full ring: $(beeps) beeps, not 1"
[[ $(cat "$out/kept.txt") == "global g4 $x" ]] || fail "the refused line is not kept in the Command window"

# The Command window's font: 12 points by default, Text Bigger one more,
# Text Smaller never below 5; the size is kept in the preferences and read
# back by the next run.
{
  echo '@dump commandfont f0.txt'
  echo '@textsize Command bigger'
  echo '@dump commandfont f1.txt'
  for n in 1 2 3 4 5 6 7 8 9 10; do echo '@textsize Command smaller'; done
  echo '@dump commandfont f2.txt'
} >"$out/c.txt"
run_gui "$out/c.txt"
printf '@dump commandfont f3.txt\n' >"$out/d.txt"
run_gui "$out/d.txt"
[[ "$(cat "$out/f0.txt") $(cat "$out/f1.txt") $(cat "$out/f2.txt") $(cat "$out/f3.txt")" == "12 13 5 5" ]] ||
  fail "Command window font sizes: $(cat "$out"/f[0-3].txt | tr '\n' ' ')(want 12 13 5 5)"

finish script.log gui.err
