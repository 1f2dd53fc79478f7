# The list windows of talvo-gui: `use` of a dataset of 32,000 variables in
# talvo-gui under Xvfb until the Variables window has reloaded (the run less
# a start-up run), against the same `use` in talvo-px -b; then the list
# program (gui_lists_bench: the reload, Page Down and a jump to the end over
# the 32,000 variables and 10^5 commands recorded in the Review list, each
# against a plain QTableView).
# Usage: bash gui_lists.sh TALVO-GUI TALVO-PX SYSDIR [GUI_LISTS_BENCH]
gui=$(realpath "$1") px=$(realpath "$2") sysdir=$(realpath "$3")/ lists=${4:+$(realpath "$4")}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$out" || exit 1
cat >make.do <<'E'
clear
set maxvar 32767
set obs 2
forvalues i = 1/32000 {
  quietly gen byte v`i' = 1
}
save big
E
SYSDIR_TALVO=$sysdir HOME=$out "$px" -b do make.do >/dev/null || { echo "the dataset was not made"; exit 1; }
# A fresh session's data area does not take a dataset this wide (use answers
# r(900) "no room to add more variables"): the runs first make as many
# variables and clear them, and the start-up run does only that.
grep -v '^save' make.do >grow.do
printf 'clear\n' >>grow.do
{ cat grow.do; printf 'use big\n'; } >use.do
printf 'set more off\ndo grow\n' >start.txt
printf 'set more off\ndo grow\nuse big\n@dump table Variables v.txt\n' >use.txt
gui_run() {  # script: seconds of talvo-gui
  SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$1 \
    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/time -f "%e" "$gui" -q 2>&1 >/dev/null | tail -1
}
s0=$(gui_run start.txt)
s1=$(gui_run use.txt)
[[ $(wc -l <v.txt) == 32000 ]] || echo "the Variables window lists $(wc -l <v.txt) variables"
s2=$( { SYSDIR_TALVO=$sysdir HOME=$out /usr/bin/time -f "%e" "$px" -b do use.do >/dev/null; } 2>&1 | tail -1)
echo "use of 32000 variables: talvo-gui ${s1} s less ${s0} s without the use = $(echo "$s1 - $s0" | bc) s; talvo-px -b (with the same preparation) ${s2} s"
[ -n "$lists" ] && xvfb-run -a -s "-screen 0 1280x1024x24" "$lists"
