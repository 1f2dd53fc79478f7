# The notes editor over 9,999 notes of the dataset: an edit of a note and
# the table read again and drawn (the median of 20), against a forvalues
# loop reading the 9,999 characteristics, in the same talvo-gui run
# offscreen. One processor.
# Usage: bash notes_reload.sh TALVO-GUI SYSDIR
gui=$(realpath "$1") sysdir=$(realpath "$2")/
. "$(dirname "$0")/bench_lib.inc"
cat >s.txt <<'S'
set more off
set processors 1
clear
set obs 1
generate x = 1
char _dta[note0] 9999
forvalues i = 1/9999 {
  char _dta[note`i'] note number `i' of the dataset
}
timer clear
timer on 1
forvalues i = 1/9999 {
  local t : char _dta[note`i']
}
timer off 1
@async
notes_dlg
@wait 300
@notes select 5000
@bench notes n.txt 20
@press notes close
@wait 300
timer list
@dump results r.txt
S
run_gui
[[ -f n.txt && -f r.txt ]] || { echo "the run did not complete"; cat script.log 2>/dev/null; exit 1; }
t1=$(awk '$1 == "reload" { print $2 / 1000 }' n.txt) t2=$(awk '$1 == "1:" { print $2 }' r.txt)
echo "edit and reload with 9,999 notes: $t1 s; forvalues reading the 9,999 characteristics: $t2 s"
echo "ratio $(echo "scale=4; $t1 / $t2" | bc)"
