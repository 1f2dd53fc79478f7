# talvo-gui's Results window against a terminal and the batch log: `type` of
# a file of 10^6 lines of 60 characters with more off, in talvo-gui under
# Xvfb, in `xterm -e cat` (when xterm is installed) and in talvo-px -b
# writing its log; the resident memory of talvo-gui after start-up and after
# the run; then Page Down over a full scroll-back (the pagedown program).
# Usage: bash gui_results.sh TALVO-GUI TALVO-PX SYSDIR [PAGEDOWN]
gui=$(realpath "$1") px=$(realpath "$2") sysdir=$(realpath "$3")/ pagedown=${4:+$(realpath "$4")}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
/usr/bin/python3 -c "
with open('$out/big.txt', 'w') as f:
    for i in range(1000000): f.write(('line %07d ' % i) + 'x' * 47 + '\n')
"
cd "$out" || exit 1
printf 'set more off\ntype big.txt\n' >bench.do
printf 'display 1\n' >start.txt
printf 'set more off\ntype big.txt\n@dump results r.txt\n' >type.txt
gui_run() {  # script: seconds and peak resident kilobytes of talvo-gui
  SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$1 \
    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/time -f "%e %M" "$gui" -q 2>&1 >/dev/null | tail -1
}
read -r s0 m0 <<<"$(gui_run start.txt)"
read -r s1 m1 <<<"$(gui_run type.txt)"
tail -4 r.txt | grep -q "line 0999999" || echo "talvo-gui did not show the last line"
echo "talvo-gui: start-up ${s0} s, type ${s1} s (net $(echo "$s1 - $s0" | bc) s); resident ${m0} KB -> ${m1} KB"
read -r s2 m2 <<<"$( (SYSDIR_TALVO=$sysdir HOME=$out /usr/bin/time -f "%e %M" "$px" -b do bench.do) 2>&1 | tail -1)"
echo "talvo-px -b: ${s2} s"
if command -v xterm >/dev/null; then
  s3=$( { xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/time -f "%e" xterm -e cat big.txt; } 2>&1 | tail -1)
  echo "xterm -e cat: ${s3} s"
else
  echo "xterm -e cat: xterm not installed"
fi
[ -n "$pagedown" ] && QT_QPA_PLATFORM=offscreen "$pagedown"
