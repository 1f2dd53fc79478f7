# Viewer windows in one talvo-gui session under Xvfb: `view "big.log"` of a
# 10^5-line log against `type big.log` into the Results window (the same
# renderer), and a find of a word on the last line of that page against
# `grep -n` over the file; then the opening of a 40-item validated menu
# (the gui_menu_bench program, when given).
# Usage: bash gui_viewer.sh TALVO-GUI SYSDIR [GUI-MENU-BENCH]
gui=$(realpath "$1") sysdir=$(realpath "$2")/ menubench=${3:+$(realpath "$3")}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
/usr/bin/python3 -c "
with open('$out/big.log', 'w') as f:
    for i in range(100000): f.write(('line %06d ' % i) + 'y' * 49 + '\n')
    f.write('the lastword of the log\n')
"
cd "$out" || exit 1
# The find is timed between two typed lines: the figure includes typing
# them, an upper bound of the find itself.
cat >s.txt <<'S'
set more off
timer clear
timer on 1
view "big.log"
timer off 1
timer on 2
type big.log
timer off 2
timer on 3
@find viewer:#1 lastword
timer off 3
quietly timer list
display "view " %9.4f r(t1) " type " %9.4f r(t2) " find " %9.4f r(t3)
@dump status viewer:#1 find.txt
@dump results r.txt
S
SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/s.txt \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$gui" -q >/dev/null 2>&1
line=$(grep '^view ' r.txt | tail -1)
read -r _ tview _ ttype _ tfind <<<"$line"
echo "view big.log: ${tview} s, type big.log: ${ttype} s, ratio $(echo "scale=3; $tview / $ttype" | bc)"
g0=$(date +%s.%N)
grep -n lastword big.log >/dev/null
g1=$(date +%s.%N)
tgrep=$(echo "$g1 - $g0" | bc)
echo "find on the last line: ${tfind} s (typing included); grep -n: ${tgrep} s; ratio $(echo "scale=1; $tfind / $tgrep" | bc)"
grep -q "Phrase not found" find.txt && echo "the find did not find the word"
[ -n "$menubench" ] && xvfb-run -a -s "-screen 0 1280x1024x24" "$menubench" 2>/dev/null
