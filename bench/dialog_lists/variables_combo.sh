# A variables combo (VARLIST) over 32,000 variables: its list opened,
# scrolled to the end and closed, against a plain toolkit combo box over a
# list model holding the same names, in the same talvo-gui run offscreen
# (twenty looks each in turns, the median milliseconds of a look). The dataset is made by talvo-px.
# Usage: bash variables_combo.sh TALVO-GUI TALVO-PX SYSDIR
gui=$(realpath "$1") px=$(realpath "$2") sysdir=$(realpath "$3")/
. "$(dirname "$0")/bench_lib.inc"
cat >mk.do <<'D'
clear
set maxvar 32767
set memory 100m
set obs 1
quietly forvalues i = 1/32000 {
  generate byte v`i' = 1
}
save wide, replace
D
SYSDIR_TALVO=$sysdir HOME=$out "$px" -q <mk.do >/dev/null 2>&1
[[ -f wide.dta ]] || { echo "the dataset was not made"; exit 1; }
write_dialog "VARLIST vl 10 10 200 ."
cat >s.txt <<'S'
set more off
set processors 1
set maxvar 32767
set memory 100m
use wide
_dialog create b
_dialog run b_dlg
@idle
@bench combo dialog:b_dlg main.vl t.txt 20
S
run_gui
[[ -f t.txt ]] || { echo "the run did not complete"; cat script.log 2>/dev/null; exit 1; }
items=$(awk '$1 == "items" { print $2 }' t.txt) t1=$(awk '$1 == "combo" { print $2 }' t.txt)
t2=$(awk '$1 == "plain" { print $2 }' t.txt)
echo "$items names: variables combo $t1 ms; plain combo box $t2 ms (per look)"
echo "ratio $(echo "scale=2; $t1 / $t2" | bc)"
