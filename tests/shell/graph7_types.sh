#!/usr/bin/env bash
# The histogram, bar, oneway, pie, star and matrix graphs of graph7
# translated to EPS: their texts and drawing records, and the histogram's
# bars rendered by Ghostscript.
# usage: graph7_types.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
lib=$(cd "$(dirname "$0")/lib" && pwd)
enter_home_workdir

eps() { echo "translate @Graph $1, translator(Graph2eps) replace"; }
render() { gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=ppmraw -sOutputFile="$2" "$1" 2>gs.err; }

# The histogram of 0..10 in five bins: bars 2 2 2 2 3 of 11 over columns
# 5425-30945 of the page; at 72 dpi a row through all five bars runs from
# column 76 to 413 with the inner bar edges at 144, 211, 279 and 346.
run clear "set obs 11" "gen v = _n - 1" "graph7 v, bin(5)" "$(eps h.eps)"
render h.eps h.ppm
check "histogram bars" '[[ ! -s gs.err ]] && /usr/bin/python3 "$lib/graph7_types_check.py" bars h.ppm 170 76 413 144 211 279 346'
check "histogram titles" 'grep -q "(Fraction) Stxtc$" h.eps && grep -q "(v) Stxtc$" h.eps'

# Stacked bars of 3 and -2: one column of the page, the bar of a from the
# axis line at 0 up to the top of the range, that of b down to its bottom.
run clear "input a b" "3 -2" end "graph7 a b, bar stack" "$(eps s.eps)"
stacked() {
  local zero up down
  zero=$(awk '$5 == "Sln" && $2 == $4 && $3 > $1 + 20000 {print $2}' s.eps)
  up=$(grep ' 1 Srect$' s.eps | tail -2 | head -1)
  down=$(grep ' 1 Srect$' s.eps | tail -1)
  [[ -n $zero && $(cut -d' ' -f1,3 <<<"$up") == "$(cut -d' ' -f1,3 <<<"$down")" ]] &&
    [[ $(cut -d' ' -f2 <<<"$up") == "$zero" && $(cut -d' ' -f4 <<<"$down") == "$zero" ]] &&
    (( $(cut -d' ' -f4 <<<"$up") > zero && $(cut -d' ' -f2 <<<"$down") < zero ))
}
check "stacked bars" stacked

# A pie of the sums 30 and 10: the legend's shares and the two slices, the
# first from a quarter turn back to the top (units 0-24575), the second on
# to the full turn (24575-32767).
run clear "input a b" "10 5" "20 5" end "graph7 a b, pie" "$(eps p.eps)"
check "pie legend" '[[ $(grep -o "[(].*[)] Stxtl" p.eps | tr "\n" ";") == "(  75% a) Stxtl;(  25% b) Stxtl;" ]]'
check "pie slices" '[[ $(grep -o "[0-9.]* [0-9.]* 1 Spie$" p.eps | tr "\n" ";") == "180.000 90.000 1 Spie;90.000 180.000 1 Spie;" ]]'

# Two-variable stars are quarter stars: rays straight up and to the right
# from the star's corner (the first of the star's lines is the ray up).
run clear "input a b" "1 1" "0 0" end "graph7 a b, star select(1,1)" "$(eps st.eps)"
quarter() {
  local up right
  up=$(grep " Sln$" st.eps | tail -4 | sed -n 1p)
  right=$(grep " Sln$" st.eps | tail -4 | sed -n 2p)
  read -r x0 y0 x1 y1 _ <<<"$up"
  [[ $x0 == "$x1" ]] && (( y1 > y0 )) || return 1
  read -r x0 y0 x1 y1 _ <<<"$right"
  [[ $y0 == "$y1" ]] && (( x1 > x0 ))
}
check "quarter star" quarter

# The matrix of three variables with half: the names on the diagonal, the
# minimum and maximum of a and of c (entirely missing: -1 to 1) below the
# first and third columns and those of b left of the second row only; a
# label too wide for its cell is written on two lines split at a blank
# near its middle.
run clear "set obs 20" "gen a = _n" "gen b = mod(_n, 5)" "gen c = ." "graph7 a b c, matrix half" "$(eps m.eps)" \
  'label var b "aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd eeeee"' "graph7 a b, matrix" "$(eps m2.eps)"
check "matrix half labels" '[[ $(grep -o "([^)]*) Stxt[lcr]" m.eps | sort | tr "\n" ";") == "(-1) Stxtc;(0) Stxtr;(1) Stxtc;(1) Stxtc;(20) Stxtc;(4) Stxtr;(a) Stxtc;(b) Stxtc;(c) Stxtc;" ]]'
check "matrix name split" 'grep -q "(aaaaaaaaaa bbbbbbbbbb) Stxtc$" m2.eps && grep -q "(cccccccccc dddddddddd eeeee) Stxtc$" m2.eps'

report
