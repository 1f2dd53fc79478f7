# talvo-gui's translators, as a user types them:
# - the printer settings of log2prn after a reset, a scheme refused for the
#   log printer and taken by the markup printer, an unquoted header text;
# - a markup file to an existing PDF file (refused, then replaced), to the
#   printer (TALVO_GUI_PRINT); the Results window as PostScript, with a font
#   size of 0 or margins that leave no column refused and no file made;
#   the Results window as text, braces kept;
# - graph printing's colour and thickness errors; PNG export sizes from one
#   dimension, a second export refused without replace; PDF export without
#   a file, with its own width, the export settings' range, reset and query;
#   EPS with a TIFF preview (DOS EPS binary layout, preview size, the same
#   box as a plain EPS); gph2eps without a graph window, gph2pdf.
gui=$1 px=$2 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run pdftotext pdfinfo gs file
needs_pil
unset QT_QPA_PLATFORM
# "after" LINE NEXT: the line right after the first LINE is NEXT.
after() { awk -v a="$1" -v b="$2" 'found { exit !($0 == b) } $0 == a { found = 1 } END { if (!found) exit 1 }' "$out/res.txt" ||
  fail "after '$1' no '$2'"; }
has() { grep -qxF -- "$1" "$out/res.txt" || fail "no line: $1"; }

printf '{com}. display 5\n{res}5\n' >"$out/in.tmcl"
: >"$out/out.pdf"
# A graph file for gph2eps: written by talvo-px, which has no graph window.
cat >"$out/s.txt" <<'S'
set more off
translator reset log2prn
translator query log2prn
display "`r(header)' `r(logo)' `r(cmdnumber)' `r(lmargin)' `r(fontsize)' `r(scheme)'"
translator set log2prn scheme color
translator set tmcl2prn scheme color
translator query tmcl2prn
display "tmcl2prn `r(scheme)'"
translator set tmcl2prn headertext hello
translate in.tmcl out.pdf
translate in.tmcl out.pdf, replace
translate in.tmcl __PRINT
display "held line one"
translate @Results r0.ps, fontsize(0)
translate @Results r1.ps, lmargin(4) rmargin(4.5)
translate @Results r.ps
display "{braced}"
translate @Results r.txt
gdi init 6 4 255 255 255
gdi line 0 0 32000 21333
gdi end
translate @Graph __PRINT, pen1_color(1 2)
translate @Graph __PRINT, pen1_thick(10)
translate @Graph g.png, width(600)
translate @Graph h.png, height(300)
translate @Graph h.png, height(300)
translate @Graph __PRINT, translator(Graph2pdf)
translate @Graph g.pdf, xsize(3)
translator set Graph2pdf xsize 0.4
translator set Graph2pdf xsize 5
translator set Graph2pdf usegphsize off
translate @Graph g5.pdf
translate @Graph g1.pdf, xsize(1) ysize(0.5)
translate @Graph gm.pdf, xsize(1) ysize(0.5) mag(150) xmag(50)
translator reset Graph2pdf
translator query Graph2pdf
display "`r(scheme)' `r(fontface)' `r(usegphsize)' `r(mag)' `r(xmag)' `r(ymag)' `r(xsize)' `r(ysize)' `r(resx)' `r(resy)'"
translate @Graph e.eps, preview(on)
translate @Graph p.eps
@dump results res.txt
S
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/s.txt TALVO_GUI_PRINT=$out/p.pdf \
  timeout 200 "${xvfb_run[@]}" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") ||
  fail "talvo-gui exit $?"
cd "$out" || exit 1

# Printer settings.
has "off off off 1.00 11 monochrome"
after ". translator set log2prn scheme color" '"scheme" invalid option'
after '"scheme" invalid option' "r(198);"
has "tmcl2prn color"
after ". translator set tmcl2prn headertext hello" '"" required'
# Markup to PDF and to the printer.
after ". translate in.tmcl out.pdf" "file out.pdf already exists"
after "file out.pdf already exists" "r(602);"
after ". translate in.tmcl out.pdf, replace" "(file out.pdf written in .prn format)"
pdftotext out.pdf - 2>/dev/null | grep -q "display 5" || fail "out.pdf lacks the markup's lines"
pdftotext p.pdf - 2>/dev/null | grep -q "display 5" || fail "the printed PDF lacks the markup's lines"
# The Results window as PostScript.
after ". translate @Results r0.ps, fontsize(0)" "fontsize must be between 1 and 200"
after ". translate @Results r1.ps, lmargin(4) rmargin(4.5)" "page too small for margins and font"
[[ -e r0.ps || -e r1.ps ]] && fail "a refused translation left a file"
after ". translate @Results r.ps" "(file r.ps written in PostScript format)"
gs -q -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile=- r.ps 2>/dev/null | grep -q "held line one" ||
  fail "r.ps lacks the held lines"
after ". translate @Results r.txt" "(file r.txt written in .txt format)"
grep -q "held line one" r.txt || fail "r.txt lacks the held lines"
grep -q "^ *{braced}$" r.txt || fail "r.txt lacks the braces"
# Graphs: printing options.
after ". translate @Graph __PRINT, pen1_color(1 2)" "invalid rgb value in pen1_color()"
after ". translate @Graph __PRINT, pen1_thick(10)" "pen1_thick must be between 1 and 9"
# Bitmaps: 6 by 4 inches.
after ". translate @Graph g.png, width(600)" "(file g.png written in PNG format)"
size() { /usr/bin/python3 -c 'import sys; from PIL import Image; print("%dx%d" % Image.open(sys.argv[1]).size)' "$1"; }
[[ $(size g.png) == 600x400 ]] || fail "g.png is $(size g.png)"
[[ $(size h.png) == 450x300 ]] || fail "h.png is $(size h.png)"
grep -qxF "(file h.png written in PNG format)" res.txt || fail "h.png not reported"
grep -c "file h.png already exists" res.txt | grep -qx 1 || fail "the second export was not refused"
# PDF export.
after ". translate @Graph __PRINT, translator(Graph2pdf)" "must specify output file"
after "must specify output file" "r(198);"
pdfinfo g.pdf 2>/dev/null | grep -q "Page size: *216 x 288 pts" || fail "g.pdf is not 3 by 4 inches"
# Sizes of their own that are no whole percentage of the graph's 6 by 4
# inches, with the magnifications applied on top.
for f in "g5 360 x 288" "g1 72 x 36" "gm 54 x 54"; do
  set -- $f
  pdfinfo $1.pdf 2>/dev/null | grep -q "Page size: *$2 x $4 pts" || fail "$1.pdf: $(pdfinfo $1.pdf 2>&1 | grep 'Page size')"
done
after ". translator set Graph2pdf xsize 0.4" "xsize must be between 0.500 and 20.000"
has "monochrome Geneva on 100 100 100 6.00 4.00 72 72"
# EPS with a preview.
[[ $(od -An -tx1 -N4 e.eps | tr -d ' ') == c5d0d3c6 ]] || fail "e.eps does not start C5 D0 D3 C6"
/usr/bin/python3 - <<'P' || fail "e.eps layout"
import io, struct, sys
from PIL import Image
b = open("e.eps", "rb").read()
ps, pl, ms, ml, ts, tl = struct.unpack("<6I", b[4:28])
assert ps == 32 and ms == 0 and ml == 0 and ts == 32 + pl and ts + tl == len(b), (ps, pl, ts, tl)
assert b[28:32] == b"\xff\xff\x00\x00"
assert Image.open(io.BytesIO(b[ts:ts + tl])).size == (432, 288)
open("e_ps.eps", "wb").write(b[ps:ps + pl])
P
file e.eps | grep -q "DOS EPS Binary File Postscript starts at byte 32 length" || fail "file: $(file e.eps)"
[[ $(gs -q -dNOPAUSE -dBATCH -sDEVICE=bbox e_ps.eps 2>&1 | head -1) == $(gs -q -dNOPAUSE -dBATCH -sDEVICE=bbox p.eps 2>&1 | head -1) ]] ||
  fail "the preview's EPS and a plain EPS differ in box"

# gph2eps without a graph window: a graph file from talvo-px, then
# translated by talvo-gui before any graph is drawn.
cat >"$out/t.txt" <<'S'
set more off
translate in.gph n.eps, preview(on)
translate in.gph n.pdf
@dump results res.txt
S
cat >"$out/mk.do" <<'D'
program define saved
    version 7
    gph open, saving(in)
    gph line 100 100 2000 3000
    gph close
end
saved
D
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out "$px" -q <mk.do >mk.log 2>&1)
[[ -s in.gph ]] || fail "talvo-px made no graph file: $(cat mk.log)"
if [[ -s in.gph ]]; then
  (cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/t.txt \
    timeout 120 "${xvfb_run[@]}" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") ||
    fail "talvo-gui exit $? (gph2eps)"
  after "(file n.eps written in EPS format)" "(note: preview() option ignored because Graph window not open)"
  after ". translate in.gph n.pdf" "(file n.pdf written in PDF format)"
  pdfinfo n.pdf >/dev/null 2>&1 || fail "n.pdf is no PDF file"
fi
[[ $fails == 0 ]] || { cat "$out/res.txt" >&2; exit 1; }
echo ok
