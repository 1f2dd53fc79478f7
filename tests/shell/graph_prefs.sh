#!/usr/bin/env bash
# Graph schemes outlive a run: gprefs changes to the custom schemes reach
# ~/.talvo10/console/talvo10.rc at exit with every graph preference section,
# and the next run starts with them; a stored pen list with fewer values
# sets only the pens it names, and values that are not numbers are ignored.
# usage: graph_prefs.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir
rc=$work/home/.talvo10/console/talvo10.rc
val() { awk -v s="$1" -v k="$2" '$1 == s && $2 == k {sub(/^[^ ]+ [^ ]+ /, ""); print}' "$rc"; }

# Run 1: change custom1 and custom3, then leave.
mkdir -p "$work/home"
HOME=$work/home run 'gprefs set custom1 pen1_color 10 20 30' 'gprefs set custom1 pen2_thick 4' \
  'gprefs set custom3 symmag_T 140' 'gprefs set custom3 usepens off'
check "no errors in run 1" "! grep -q '^r(' out"
check "custom1 reds" "[[ \$(val gschemecustom_1 pen_red) == '0,10,255,255,0,128,0,0,192,255' ]]"
check "custom1 thicknesses" "[[ \$(val gschemecustom_1 pen_thick) == '0,1,4,1,1,1,1,1,1,1' ]]"
check "custom3 magnification" "[[ \$(val gschemecustom_3 symmag_T) == 140 && \$(val gschemecustom_3 usepens) == 0 ]]"
check "custom2 written with its defaults" "[[ \$(val gschemecustom_2 pen_blue) == '255,128,0,0,0,128,255,0,64,0' ]]"
check "screen section" "[[ \$(val gscreen scheme) == 0 && \$(val gscreen xsize) == 6.000 && \$(val gscreen fontface) == helvetica ]]"
check "printer section" "[[ \$(val gprinter scheme) == 2 && \$(val gprinter tmargin) == 1.000 && \$(val gprinter mag) == 100 ]]"
check "PostScript section" "[[ \$(val gpsprinter pagewidth) == 8.500 && \$(val gpsprinter fontface) == Helvetica && \$(val gpsprinter prcmyk) == 0 ]]"
check "EPS section" "[[ \$(val gepsprinter orientation) == 0 && -z \$(val gepsprinter pagesize) ]]"

# Run 2: the changes are back.
HOME=$work/home run 'quietly gprefs query custom1' 'display "[`r(pen1_color)'"'"'] [`r(pen2_thick)'"'"']"' \
  'quietly gprefs query custom3' 'display "[`r(symmag_T)'"'"']"'
check "custom1 after restart" "grep -qx '\\[ 10  20  30\\] \\[  4\\]' out"
check "custom3 after restart" "grep -qx '\\[140\\]' out"

# A short pen list and values that are not numbers.
mkdir -p "$work/h2/.talvo10/console"
printf '%s\n' 'gschemecustom_2 pen_thick 2,2,2' 'gschemecustom_2 symmag_all ' 'gscreen scheme 99' \
  'gscreen xsize big' >"$work/h2/.talvo10/console/talvo10.rc"
HOME=$work/h2 run 'quietly gprefs query custom2' \
  'display "[`r(background_color)'"'"'] [`r(pen2_thick)'"'"'] [`r(pen3_thick)'"'"'] [`r(symmag_all)'"'"']"'
check "short pen list" "grep -qx '\\[255 255 255\\] \\[  2\\] \\[  1\\] \\[100\\]' out"
HOME=$work/h2 run 'display 1'
rc=$work/h2/.talvo10/console/talvo10.rc
check "bad screen values kept out" "[[ \$(val gscreen scheme) == 0 && \$(val gscreen xsize) == 6.000 ]]"
report
