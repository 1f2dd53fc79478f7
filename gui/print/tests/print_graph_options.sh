# Graph printing and PDF export take their options onto the page: a pen's
# colour given to a print or a PDF export is the colour drawn, the export
# settings' scheme gives the export's pens; gph2prn prints a graph file; the
# printer graph settings answer translator query, set and reset.
gui=$1 px=$2 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run pdftoppm
needs_pil
unset QT_QPA_PLATFORM
res=res.txt
after() { awk -v a="$1" -v b="$2" 'found { exit !($0 == b) } $0 == a { found = 1 } END { if (!found) exit 1 }' "$out/$res" ||
  fail "after '$1' no '$2'"; }
has() { grep -qxF -- "$1" "$out/res.txt" || fail "no line: $1"; }
# The share of a PDF's first page in a colour (within 60 of each part).
share() {
  pdftoppm -r 40 -png -f 1 -l 1 -singlefile "$out/$1" "$out/$1.page" 2>/dev/null || { echo 0; return; }
  /usr/bin/python3 - "$out/$1.page.png" "$2" "$3" "$4" <<'P'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
want = [int(v) for v in sys.argv[2:5]]
px = list(im.getdata())
n = sum(1 for p in px if all(abs(a - b) <= 60 for a, b in zip(p, want)))
print(n / len(px))
P
}
more() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# A graph file for gph2prn, from talvo-px.
cat >"$out/mk.do" <<'D'
program define saved
    version 7
    gph open, saving(in)
    gph line 100 100 20000 30000
    gph close
end
saved
D
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out "$px" -q <mk.do >mk.log 2>&1)
[[ -s $out/in.gph ]] || fail "talvo-px made no graph file: $(cat "$out/mk.log")"

cat >"$out/s.txt" <<'S'
set more off
set linesize 120
gdi init 6 4 255 255 255, usepens
gdi pen = 1
gdi line 0 0 32000 21333
gdi line 0 21333 32000 0
gdi end
translate @Graph plain.pdf
translate @Graph red.pdf, pen1_color(255 0 0) pen1_thick(9)
translate @Graph bg.pdf, background_color(0 0 255)
translator set Graph2pdf scheme blackbg
translate @Graph black.pdf
translator reset Graph2pdf
translate @Graph __PRINT, pen1_color(0 160 0) pen1_thick(9)
translate @Graph __PRINT, orientation(sideways)
translate @Graph __PRINT, lmargin(30)
translator reset gph2prn
translator set gph2prn lmargin 2
translator set gph2prn logo maybe
translator set gph2prn bogus 1
translator query gph2prn
display "[`r(lmargin)'][`r(tmargin)'][`r(logo)'][`r(scheme)'][`r(mag)']"
translator reset Graph2prn
translator query Graph2prn
display "[`r(lmargin)']"
@dump results res.txt
S
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/s.txt TALVO_GUI_PRINT=$out/p.pdf \
  timeout 200 "${xvfb_run[@]}" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") ||
  fail "talvo-gui exit $?"
# PDF export: the pens of the options, the background, the settings' scheme.
r=$(share red.pdf 255 0 0)
more "$r" 0.01 || fail "no red in the export with pen1_color(255 0 0): $r"
p=$(share plain.pdf 255 0 0)
more 0.001 "$p" || fail "red in the plain export: $p"
b=$(share bg.pdf 0 0 255)
more "$b" 0.5 || fail "the background_color() export is not blue: $b"
k=$(share black.pdf 0 0 0)
w=$(share plain.pdf 255 255 255)
more "$k" 0.5 || fail "the export with scheme blackbg is not mostly black: $k"
more "$w" 0.5 || fail "the monochrome export is not mostly white: $w"
# Printing: the page drawn with the option's pen.
g=$(share p.pdf 0 160 0)
more "$g" 0.002 || fail "no green on the printed page: $g"
after ". translate @Graph __PRINT, orientation(sideways)" 'orientation "sideways" invalid'
after ". translate @Graph __PRINT, lmargin(30)" "lmargin must be between 0.000 and 20.000"
# The printer graph settings.
after ". translator set gph2prn logo maybe" "'maybe' found where on or off expected"
after ". translator set gph2prn bogus 1" '"bogus" invalid option'
has "[2.00][1.00][on][monochrome][100]"
has "[1.00]"
# A graph file printed.
if [[ -s $out/in.gph ]]; then
  rm -f "$out/q.pdf"
  printf 'set more off\ntranslate in.gph __PRINT\ntranslate in.gph __PRINT, pen1_thick(0)\n@dump results res2.txt\n' >"$out/t.txt"
  res=res2.txt
  (cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/t.txt TALVO_GUI_PRINT=$out/q.pdf \
    timeout 120 "${xvfb_run[@]}" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") ||
    fail "talvo-gui exit $? (gph2prn)"
  [[ -s $out/q.pdf ]] || fail "gph2prn printed nothing"
  after ". translate in.gph __PRINT, pen1_thick(0)" "pen1_thick must be between 1 and 9"
  k=$(share q.pdf 0 0 0)
  more "$k" 0 || fail "the printed graph file has no ink: $k"
fi
[[ $fails == 0 ]] || { cat "$out/res.txt" "$out/res2.txt" >&2; exit 1; }
echo ok
