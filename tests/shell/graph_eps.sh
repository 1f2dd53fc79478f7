#!/usr/bin/env bash
# Graphs drawn with gdi and translated to EPS and PostScript: the files'
# header, placement, colour model, text bytes and pen definitions, and with
# Ghostscript the rendered page, its bounding box, its text, dash lengths,
# marker shapes and fill colour (checked by graph_eps_check.py). A write
# that fails removes the file and reports the error.
# usage: graph_eps.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
lib=$(cd "$(dirname "$0")/lib" && pwd)
enter_workdir
export HOME=$work

# The first graph of the issue's example, then its translations.
text_graph=("gdi init 6 4 255 255 255" "gdi textrgb = 0 0 0" "gdi textchange" "gdi text 16000 10000 a(b)" "gdi end")
run "${text_graph[@]}" \
  "translate @Graph g.eps, translator(Graph2eps)" \
  "translate @Graph land.eps, translator(Graph2eps) orientation(landscape)" \
  "translate @Graph g.ps, translator(Graph2ps)" \
  "translate @Graph cmyk.eps, translator(Graph2eps) cmyk(on)" \
  "translate @Graph g.eps, translator(Graph2eps)" \
  "translate @graph x.eps, translator(Graph2eps)" \
  "translate @Graph x.eps, translator(Graph2eps) orientation(sideways)" \
  "translate @Graph x.eps, translator(Graph2eps) pen1_color(1 2)" \
  "translate @Graph x.eps, translator(Graph2eps) xsize(30)" \
  "translate @Graph x.eps, translator(Graph2eps) lmargin(1)" \
  "translate @Graph p.eps, translator(Graph2eps) preview(on)"
has() { grep -qxF -- "$1" out; }
# A message line followed by its return-code line.
fails() { grep -A1 -xF -- "$1" out | grep -qxF -- "r($2);"; }
check "EPS written" 'has "(file g.eps written in EPS format)"'
check "PostScript written" 'has "(file g.ps written in PostScript format)"'
check "existing file kept" 'fails "file g.eps already exists" 602'
check "window word case" 'fails "@graph and translator Graph2eps do not match" 198'
check "orientation word" 'fails "orientation \"sideways\" invalid " 198'
check "colour needs three" 'fails "invalid rgb value in pen1_color()" 198'
check "size range" 'grep -q "xsize must be between" out && [[ ! -e x.eps ]]'
check "PostScript-only option" 'fails "option lmargin() not allowed" 198'
check "preview ignored" 'has "(note: preview() option ignored in Talvo console)"'

# The stroke font draws text as lines; a damaged or empty graph file is
# refused and leaves no output.
printf 'junk' >bad.gph
: >empty.gph
run "${text_graph[@]}" "translate @Graph s.eps, translator(Graph2eps) talvofonts(on)" \
  "translate bad.gph b.eps, translator(gph2eps)" "translate empty.gph e.eps, translator(gph2eps)"
check "stroke font" 'has "(file s.eps written in EPS format)" && ! grep -q ") Stxt" s.eps && [[ $(grep -c " Sl$" s.eps) -gt 5 ]]'
check "graph files refused" '[[ $(grep -c "^r(6[0-9][0-9]);$" out) -eq 2 ]] && [[ ! -e b.eps && ! -e e.eps ]]'

# A graph file (written here byte by byte: header, page, text colour, text,
# close) replayed into EPS and, by its extension, into PostScript.
/usr/bin/python3 - <<'PY'
import struct
b = bytes([129, 132, 33, 2]) + bytes([0]) + struct.pack("<hhddBBB", 32000, 21333, 6.0, 4.0, 255, 255, 255)
b += bytes([148, 10, 0, 0, 0, 148, 15, 150]) + struct.pack("<hhh", 16000, 10000, 5) + b"a(b)\0" + bytes([15])
open("f.gph", "wb").write(b)
PY
run "translate f.gph f.eps, translator(gph2eps)" "translate f.gph f.ps"
check "graph file to EPS" 'has "(file f.eps written in EPS format)" && grep -qxF "%%BoundingBox: 0 0 432 288" f.eps && grep -q "(a\\\\(b\\\\)) Stxtl$" f.eps'
check "graph file to PostScript" 'has "(file f.ps written in PostScript format)" && grep -qxF "%!PS-Adobe-2.0" f.ps'

# A graph drawn with the scheme's pens takes the pens the options give.
run "gdi init 6 4 255 255 255, usepens" "gdi pen = 1" "gdi penchange" "gdi line 0 0 1000 1000" "gdi end" \
  "translate @Graph u.eps, translator(Graph2eps) pen1_color(255 0 0) background_color(0 0 255) pen1_thick(3)" \
  "translate @Graph v.eps, translator(Graph2eps) pen1_thick(10)"
check "option pens" 'grep -qxF "0.000 0.000 1.000 setrgbcolor" u.eps && grep -qxF "/Slw 0.200 def" u.eps &&
  grep -qxF "/Slrgb {1.000 0.000 0.000} def" u.eps'
check "thickness range" 'fails "pen1_thick must be between 1 and 9" 198 && [[ ! -e v.eps ]]'

# Text bytes, pen and shade definitions.
run "gdi init 6 4 255 255 255" "gdi textrgb = 0 0 0" "gdi textchange" \
  "gdi text 4000 10000 {c e'}" "gdi text 4000 5000 {c  0x41 }" \
  "gdi pen = 2" "gdi penchange" \
  "gdi shadergb = 255 0 0" "gdi shadepattern = pattern10" "gdi shadelevel = 100" "gdi shadechange" \
  "gdi rectangle 20000 4000 28000 12000" "gdi end" \
  "translate @Graph t.eps, translator(Graph2eps)"

# Text typed in UTF-8: written in the fonts' Latin-1, "?" for what Latin-1
# has not; the stroke font draws an accented letter as its base letter.
utf=("gdi init 6 4 255 255 255" "gdi textrgb = 0 0 0" "gdi textchange" "gdi text 4000 10000 Zoë café € ok" "gdi end")
run "${utf[@]}" "translate @Graph u8.eps, translator(Graph2eps)" \
  "translate @Graph u8s.eps, translator(Graph2eps) talvofonts(on)"
run "${utf[@]:0:3}" "gdi text 4000 10000 Zoe cafe ? ok" "gdi end" \
  "translate @Graph a8s.eps, translator(Graph2eps) talvofonts(on)"
check "UTF-8 text in Latin-1" 'grep -qF "(Zo\\353 caf\\351 ? ok) Stxtl" u8.eps && ! grep -qF "\\303" u8.eps'
strokes() { grep -E " S[ml]$" "$1"; }
check "stroke font base letters" '[[ -n $(strokes u8s.eps) ]] && diff <(strokes u8s.eps) <(strokes a8s.eps) >/dev/null'

# Every translation starts the stroke font afresh: a graph file whose first
# text comes before any text register is set, then turned and aligned for
# its second text, gives the same strokes translated twice in a row (the
# first leaving the font turned) as in a program that translated nothing
# before.
/usr/bin/python3 - <<'PY'
import struct
b = bytes([129, 132, 33, 2]) + bytes([0]) + struct.pack("<hhddBBB", 32000, 21333, 6.0, 4.0, 255, 255, 255)
t = lambda x, y: bytes([150]) + struct.pack("<hhh", x, y, 3) + b"AB\0"
b += t(16000, 10000) + bytes([148, 11]) + struct.pack("<d", 40.0) + bytes([148, 12]) + struct.pack("<h", 900)
b += bytes([148, 13, 2, 148, 14, 0, 148, 15]) + t(8000, 5000) + bytes([15])
open("st.gph", "wb").write(b)
PY
run "translate st.gph st0.eps, translator(gph2eps) talvofonts(on)"
run "translate st.gph st1.eps, translator(gph2eps) talvofonts(on)" \
  "translate st.gph st2.eps, translator(gph2eps) talvofonts(on)"
check "stroke font afresh" '[[ -n $(strokes st0.eps) ]] && diff <(strokes st0.eps) <(strokes st1.eps) >/dev/null &&
  diff <(strokes st0.eps) <(strokes st2.eps) >/dev/null'

# Dashes: a long horizontal line of pattern 900 400, then a shade with no
# fill before a rectangle.
run "gdi init 6 4 255 255 255" "gdi linergb = 0 0 0" "gdi gm_linewidth = 40" "gdi linedash = 900 400" \
  "gdi penchange" "gdi line 1000 10000 31000 10000" \
  "gdi shadepattern = none" "gdi shadechange" "gdi rectangle 1000 1000 2000 2000" "gdi end" \
  "translate @Graph d.eps, translator(Graph2eps)"

# Every marker shape, one per column.
marks=("gdi init 6 4 255 255 255" "gdi linergb = 0 0 0" "gdi gm_linewidth = 30" "gdi penchange" "gdi shadergb = 0 0 0" "gdi shadechange")
x=1500
for s in point circle square diamond triangle plus x smdiamond smsquare smcircle smtriangle smplus smx lgx \
  oldtriangle oldsmcircle olddiamond oldplus oldcross; do
  marks+=("gdi symbol = $s" "gdi symbolsize = 600" "gdi point $x 10000")
  x=$((x + 1600))
done
marks+=("gdi end" "translate @Graph m.eps, translator(Graph2eps)")
run "${marks[@]}"
check "markers written" 'has "(file m.eps written in EPS format)"'

/usr/bin/python3 "$lib/graph_eps_check.py" "$work" >check.out
while read -r line; do
  case $line in
    PASS*) passed=$((passed + 1)) ;;
    FAIL*) echo "$line"; fail=$((fail + 1)) ;;
  esac
done <check.out

# A write that fails (a file-size limit, as on a full disk) removes the
# file and reports the error instead of "written".
(
  trap '' XFSZ
  ulimit -f 2
  printf '%s\n' "${text_graph[@]}" "translate @Graph big.eps, translator(Graph2eps)" | exec "$prog" -q 2>/dev/null
) | cat >out
check "write failure reported" 'has "r(693);" && ! grep -q "written in" out'
check "partial file removed" '[[ ! -e big.eps ]]'
# A live graph takes its colour type from the current scheme's object: a
# scheme that is not naturally white (naturally_white "0") prints white
# as black; a graph that is not live keeps the colours.
printf 'class schsys {\n    string naturally_white = "0"\n}\n' >schsys.class
printf 'class schfix {\n    schsys system\n}\n' >schfix.class
run ".myscm = .schfix.new" "set curscm myscm" "gdi init 6 4 255 255 255, live" "gdi end" \
  "translate @Graph dark.eps, translator(Graph2eps)" "gdi init 6 4 255 255 255" "gdi end" \
  "translate @Graph light.eps, translator(Graph2eps)"
bg() { grep -B1 -x "0 0 432.000 288.000 Sbgfill" "$1" | head -1; }
check "scheme colour type" '[[ $(bg dark.eps) == "0.000 0.000 0.000 setrgbcolor" && $(bg light.eps) == "1.000 1.000 1.000 setrgbcolor" ]]'

report
