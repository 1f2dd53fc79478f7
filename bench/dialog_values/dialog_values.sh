# 10^5 calls .v.store i "x" on a d_svector in talvo-gui offscreen, against a
# class whose member program written in the command language stores the same,
# in the same run, and the loop with its index alone. One processor.
# Usage: bash dialog_values.sh TALVO-GUI SYSDIR
gui=$(realpath "$1") sysdir=$(realpath "$2")/
out=$(mktemp -d)
trap '[[ -n $KEEP ]] || rm -rf "$out"' EXIT
[[ -n $KEEP ]] && echo "kept: $out"
cd "$out" || exit 1
cat >pv.class <<'C'
class pv {
    array values
    double size = 0
}
program store
    .values[`1'] = "`2'"
    .size = `.values.arrnels'
end
C
cat >s.txt <<'S'
set more off
set processors 1
.v = .d_svector.new
.p = .pv.new
timer clear
timer on 1
forvalues i = 1/100000 {
  .v.store `=mod(`i', 1000) + 1' "x"
}
timer off 1
timer on 2
forvalues i = 1/100000 {
  .p.store `=mod(`i', 1000) + 1' x
}
timer off 2
timer on 3
forvalues i = 1/100000 {
  local j = mod(`i', 1000) + 1
}
timer off 3
display "sizes " `.v.size' " " `.p.size'
timer list
@dump results r.txt
S
SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=s.txt QT_QPA_PLATFORM=offscreen "$gui" -q \
  >/dev/null 2>&1
grep -q '^sizes 1000 1000' r.txt || echo "the stores did not all run"
t1=$(awk '$1 == "1:" { print $2 }' r.txt) t2=$(awk '$1 == "2:" { print $2 }' r.txt) t3=$(awk '$1 == "3:" { print $2 }' r.txt)
echo "d_svector store: $t1 s; member program: $t2 s (10^5 calls each); the loop alone: $t3 s"
echo "ratio $(echo "scale=2; $t1 / $t2" | bc), without the loop $(echo "scale=2; ($t1 - $t3) / ($t2 - $t3)" | bc)"
