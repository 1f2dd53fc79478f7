#!/usr/bin/env bash
# Legacy graphs drawn with graph7 and translated to EPS: the texts of the
# axes and titles, the rendered x axis (Ghostscript), a saved graph file
# translated again, the scatter drawer's connect styles, text markers and
# jitter, the box graph's quartiles against R, and the recall of a command
# line that would not fit.
# usage: graph7.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
lib=$(cd "$(dirname "$0")/lib" && pwd)
enter_home_workdir

data=(clear "input y x" "2 1" "4 2" "3 3" "5 4" "1 5" end)
eps() { echo "translate @Graph $1, translator(Graph2eps) replace"; }
texts() { grep -o '([^)]*) Stxt[lcr]' "$1" | tr '\n' ';'; }
expected_texts='(y) Stxtc;(x) Stxtc;(1) Stxtc;(5) Stxtc;(1) Stxtr;(5) Stxtr;'

# The twoway graph of y on x, and its saved file translated again.
run "${data[@]}" "graph7 y x, saving(g)" "$(eps g.eps)" "translate g.gph g2.eps"
check "axis and title texts" '[[ $(texts g.eps) == "$expected_texts" ]]'
check "left labels" 'grep -qxF "4293 2719 0.000 717 (1) Stxtr" g.eps && grep -qxF "4293 19860 0.000 717 (5) Stxtr" g.eps'
check "five markers" '[[ $(grep -c " Scc *$" g.eps) -eq 5 ]]'
check "saved file header" '[[ $(od -An -tx1 -N4 g.gph | tr -d " ") == 81840802 ]]'
check "saved file translated" '[[ $(texts g2.eps) == "$expected_texts" ]]'
gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=ppmraw -sOutputFile=g.ppm g.eps 2>gs.err
check "rendered x axis" '[[ ! -s gs.err ]] && /usr/bin/python3 "$lib/graph7_check.py" axis g.ppm'

# Labels given bare take the nice values of the range; a key shows its
# text cut to 31 characters; the default keys name two y variables.
run "${data[@]}" "graph7 y x, ylabel" "$(eps yl.eps)" \
  "graph7 y x, key1(\"$(printf 'k%.0s' {1..40})\" s(O) p(3))" "$(eps k.eps)" \
  "gen y2 = y + 1" "graph7 y y2 x" "$(eps k2.eps)"
check "bare labels" '[[ $(grep -o "([0-9]) Stxtr" yl.eps | tr "\n" " ") == "(1) Stxtr (2) Stxtr (3) Stxtr (4) Stxtr (5) Stxtr " ]]'
check "key text cut" 'grep -q "( $(printf "k%.0s" {1..31})) Stxtl$" k.eps'
check "default keys" 'grep -q "( y) Stxtl$" k2.eps && grep -q "( y2) Stxtl$" k2.eps'

# Connect styles: L breaks where x decreases, J steps, m with two points
# draws no line; [_n] writes observation numbers; jittered weighted
# markers stay in the plot region.
run clear "input y x" "2 1" "4 2" "3 3" "5 1" "1 2" end \
  "graph7 y x, connect(L)" "$(eps L.eps)" "graph7 y x, connect(J) sort" "$(eps J.eps)" \
  "graph7 y x in 1/2, connect(m)" "$(eps m.eps)" "graph7 y x, symbol([_n])" "$(eps n.eps)" \
  clear "set obs 100" "gen x = _n" "gen y = mod(_n, 7)" "gen w = _n" \
  "graph7 y x [fw=w], jitter(5)" "$(eps j.eps)"
check "L: two polylines" '[[ $(/usr/bin/python3 "$lib/graph7_check.py" polylines L.eps) -eq 2 ]]'
check "J: steps" '/usr/bin/python3 "$lib/graph7_check.py" steps J.eps'
check "m: markers only" '[[ $(grep -c " S[ml]$" m.eps) -eq 0 && $(grep -c " Scc *$" m.eps) -eq 2 ]]'
check "[_n]: observation numbers" '[[ $(grep -c " 492 ([1-5]) Stxtc$" n.eps) -eq 5 ]] && ! grep -q " Scc *$" n.eps'
check "jitter stays inside" '/usr/bin/python3 "$lib/graph7_check.py" inside j.eps'

# Quartiles of the box graph: 1..8, 1..7, weights 1 1 2 on 1 2 3, and
# 1,000 normal values from R, at the rows the posted map gives.
boxcase() {  # name, values file, weights or "", expected q1 median q3
  local wopt="" infile="infile double v using $2"
  [[ -n $3 ]] && { wopt=" [fw=w]"; infile="infile double v double w using $2"; }
  run clear "$infile" "graph7 v$wopt, box" \
    'file open f using map.txt, write replace' 'file write f %21.0g (r(ay)) " " %21.0g (r(by)) _n' 'file close f' \
    "$(eps "$1.eps")"
  /usr/bin/python3 "$lib/graph7_check.py" quartiles "$1.eps" map.txt "${@:4}"
}
seq 1 8 >b8.txt
seq 1 7 >b7.txt
printf '1 1\n2 1\n3 2\n' >bw.txt
check "box 1..8" 'boxcase b8 b8.txt "" 2.5 4.5 6.5'
check "box 1..7" 'boxcase b7 b7.txt "" 2 4 6'
check "box weighted" 'boxcase bw bw.txt w 1.5 2.6666666666666665 3'
/usr/bin/R --vanilla --slave -e 'set.seed(1); v <- rnorm(1000); writeLines(sprintf("%.17g", v), "rn.txt"); q <- quantile(v, c(.25, .5, .75), type = 2); writeLines(sprintf("%.17g", q), "rq.txt")' >/dev/null 2>&1
check "box against R" 'boxcase rn rn.txt "" $(cat rq.txt)'

# A by-group whose quartiles cannot be computed (one value) gets no box
# and no outside values; the other group is drawn.
run clear "set obs 9" "gen v = cond(_n == 1, 40, _n)" "gen g = cond(_n == 1, 1, 2)" \
  "graph7 v, box by(g)" "$(eps one.eps)"
check "box without quartiles" '[[ $(grep -c " Scc *$" one.eps) -eq 0 ]] && /usr/bin/python3 "$lib/graph7_check.py" boxes one.eps 1'

# A recalled line that would not fit the command line is refused and
# nothing is recalled.
len=$(printf 'display c(cmdlen)\n' | "$prog" -q | sed -n 's/^\([0-9][0-9]*\)$/\1/p')
/usr/bin/python3 - "$len" <<'PY'
import sys
n = int(sys.argv[1])
line = "gr7 y" + " " * (n - 1 - len("gr7 yx")) + "x"
open("long.do", "w").write("\n".join(["clear", "input y x", "2 1", "4 2", "end", line,
    "capture noisily gr7", "display _rc", ""]))
PY
run "do long.do"
check "recall too long" 'grep -qxF 198 out && ! grep -q "^graph y  " out'

report
