# The Data Editor over N observations of 10 doubles (default 10^7), in
# talvo-gui under Xvfb, each figure the difference of two runs of the same
# script with and without the step measured (so start-up and the data's
# making cancel out): (a) browse to the first dump, then 1,000 Page Downs
# and Control-End, with the cells formatted and the resident memory;
# opening at N against 10^4; (b) edit with its automatic preserve against
# talvo-px's preserve; (c) 3.5 typed into a byte variable against talvo-px's
# replace; (d) the grid's sort against talvo-px's sort x, stable (and
# pandas' stable sort when numpy and pandas are installed); (e) a paste of
# 10^5 x 10 numbers against pandas' read_csv.
# Usage: bash data_editor.sh TALVO-GUI TALVO-PX SYSDIR [N]
# Measured at N = 10^6 on the shared 8-core machine under load (differences
# of whole runs, so within about 0.3 s of noise): opening as at 10^4; 1,000
# Page Downs and Control-End no measurable time, resident memory up 3 MB;
# edit's preserve 0.15-0.43 s against preserve's 0.08-0.46 s; the typed 3.5
# and replace both under 0.1 s; the grid's sort 0.19 s against sort, stable
# 0.26 s (pandas' mergesort 0.53 s); a paste of 10^5 x 10 2.8 s against
# read_csv's 0.26 s.
gui=$(realpath "$1") px=$(realpath "$2") sysdir=$(realpath "$3")/ n=${4:-10000000}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$out" || exit 1
mem=$((n * 90 / 1000000 + 64))
mkdata() {  # observations: the do-file lines that make the data
  printf 'set more off\nset memory %dm\nset obs %d\nset seed 1\n' "$mem" "$1"
  printf 'forvalues k = 1/10 {\ngen double x`k'"'"' = uniform()\n}\ngen byte b = 1\n'
}
gui_run() {  # script: seconds and peak resident kilobytes of talvo-gui
  SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/$1 \
    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/time -f "%e %M" "$gui" -q 2>&1 >/dev/null | tail -1
}
px_run() {  # do-file: seconds
  (SYSDIR_TALVO=$sysdir HOME=$out /usr/bin/time -f "%e" "$px" -q <"$1" >/dev/null) 2>&1 | tail -1
}
diffsec() { echo "$1 - $2" | bc; }
{ mkdata "$n"; } >base.txt
{ mkdata "$n"; printf '@async\nbrowse\n@wait 500\n@dump grid g0.txt\n@close editor\n@wait 300\n'; } >open.txt
{ mkdata "$n"; printf '@async\nbrowse\n@wait 500\n@dump grid g0.txt\n'
  for _ in $(seq 1000); do echo "@key PageDown"; done
  printf '@key ctrl+End\n@dump grid g1.txt\n@close editor\n@wait 300\n'; } >page.txt
{ mkdata 10000; } >base4.txt
{ mkdata 10000; printf '@async\nbrowse\n@wait 500\n@dump grid g0.txt\n@close editor\n@wait 300\n'; } >open4.txt
read -r s0 m0 <<<"$(gui_run base.txt)"
read -r s1 m1 <<<"$(gui_run open.txt)"
read -r s2 m2 <<<"$(gui_run page.txt)"
read -r t0 _ <<<"$(gui_run base4.txt)"
read -r t1 _ <<<"$(gui_run open4.txt)"
echo "(a) browse at $n: open $(diffsec "$s1" "$s0") s (at 10^4: $(diffsec "$t1" "$t0") s; both include a 0.8 s wait);" \
  "1,000 Page Downs and Control-End $(diffsec "$s2" "$s1") s; resident ${m0} KB -> ${m2} KB;" \
  "cells formatted: $(sed -n 's/^fetched //p' g1.txt) (screen $(head -1 g1.txt))"
{ mkdata "$n"; printf 'preserve\n'; } >pres.do
{ mkdata "$n"; } >nopres.do
{ mkdata "$n"; printf '@async\nedit\n@wait 500\n@close editor\n@wait 300\n'; } >edit.txt
{ mkdata "$n"; printf '@async\nbrowse\n@wait 500\n@close editor\n@wait 300\n'; } >brw.txt
read -r e1 _ <<<"$(gui_run edit.txt)"
read -r e0 _ <<<"$(gui_run brw.txt)"
p1=$(px_run pres.do) p0=$(px_run nopres.do)
echo "(b) edit's preserve $(diffsec "$e1" "$e0") s; talvo-px preserve $(diffsec "$p1" "$p0") s"
{ mkdata "$n"; printf '@async\nedit\n@wait 500\n@cell 1 11\n@type 3.5\n@key Tab\n@answer tag=1\n@close editor\n@wait 300\n'; } >type.txt
{ mkdata "$n"; printf 'replace b = 3.5 in 1\n'; } >rep.do
read -r c1 _ <<<"$(gui_run type.txt)"
r1=$(px_run rep.do)
echo "(c) 3.5 typed into b $(diffsec "$c1" "$e1") s; talvo-px replace $(diffsec "$r1" "$p0") s"
{ mkdata "$n"; printf '@async\nbrowse\n@wait 500\n@cell 1 1\n@press editor tag.3\n@close editor\n@wait 300\n'; } >sort.txt
{ mkdata "$n"; printf 'sort x1, stable\n'; } >sort.do
read -r d1 _ <<<"$(gui_run sort.txt)"
q1=$(px_run sort.do)
echo "(d) the grid's sort $(diffsec "$d1" "$e0") s; talvo-px sort, stable $(diffsec "$q1" "$p0") s"
if /usr/bin/python3 -c 'import pandas' 2>/dev/null; then
  /usr/bin/python3 - "$n" <<'P'
import sys, time, numpy as np, pandas as pd, io
n = int(sys.argv[1]); df = pd.DataFrame(np.random.rand(n, 10))
t = time.time(); df.sort_values(0, kind="mergesort"); print("(d) pandas sort_values(kind=mergesort) %.2f s" % (time.time() - t))
text = pd.DataFrame(np.random.rand(100000, 10)).to_csv(sep="\t", index=False, header=False)
t = time.time(); pd.read_csv(io.StringIO(text), sep="\t", header=None); print("(e) pandas read_csv 10^5 x 10 %.2f s" % (time.time() - t))
open("paste.txt", "w").write(text)
P
else
  /usr/bin/python3 -c "
import random
random.seed(1)
open('paste.txt','w').write(''.join('\t'.join('%.6f' % random.random() for _ in range(10)) + '\n' for _ in range(100000)))"
  echo "(d, e) pandas not installed"
fi
# (e) the paste goes through the pasteboard: one line of the script.
clip=$(sed ':a;N;$!ba;s/\t/\\t/g;s/\n/\\n/g' paste.txt)
{ printf 'set more off\nset memory 200m\nset obs 1\ngen double y = 1\n@async\nedit\n@wait 500\n@cell 1 1\n'
  printf '@clipboard %s\n' "$clip"; printf '@key ctrl+v\n@answer tag=1\n@close editor\n@wait 300\n'; } >paste.txt.s
{ printf 'set more off\nset memory 200m\nset obs 1\ngen double y = 1\n@async\nedit\n@wait 500\n@answer tag=1\n@close editor\n@wait 300\n'; } >nopaste.txt.s
read -r f1 _ <<<"$(gui_run paste.txt.s)"
read -r f0 _ <<<"$(gui_run nopaste.txt.s)"
echo "(e) paste of 10^5 x 10 into the editor $(diffsec "$f1" "$f0") s"
