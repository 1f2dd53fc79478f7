# 10^4 additem on a list box of an open dialog and its repopulate, against
# 10^4 .v.store on a d_svector property (1,000 slots), in talvo-gui offscreen in the same
# run. One processor.
# Usage: bash dialog_lists.sh TALVO-GUI SYSDIR
gui=$(realpath "$1") sysdir=$(realpath "$2")/
. "$(dirname "$0")/bench_lib.inc"
write_dialog "LISTBOX lb 10 10 200 200, contents(none)" $'LIST none\nBEGIN\nEND'
cat >s.txt <<'S'
set more off
set processors 1
_dialog create b
_dialog run b_dlg
.v = .d_svector.new
timer clear
timer on 1
forvalues i = 1/10000 {
  .b_dlg.main.lb.additem row`i'
}
.b_dlg.main.lb.repopulate
timer off 1
timer on 2
forvalues i = 1/10000 {
  .v.store `=mod(`i', 1000) + 1' "row`i'"
}
timer off 2
display "size " `.v.size' " value " "`.b_dlg.main.lb.value'"
timer list
@dump results r.txt
S
run_gui
grep -q '^size 1000 value row1' r.txt || echo "the runs did not all complete"
t1=$(awk '$1 == "1:" { print $2 }' r.txt) t2=$(awk '$1 == "2:" { print $2 }' r.txt)
echo "additem and repopulate: $t1 s; d_svector store: $t2 s (10^4 calls each)"
echo "ratio $(echo "scale=2; $t1 / $t2" | bc)"
