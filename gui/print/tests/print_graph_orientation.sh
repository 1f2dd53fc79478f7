#!/bin/bash
# The orientation() of graph printing shapes the printed page: landscape
# lays the paper across, portrait upright; the reversed words keep their
# shapes and turn the drawing upside down on them (the page's raster is the
# unreversed one turned half round); without the option the page set-up's
# paper stands; a print after one with the option is back to the page
# set-up's.
gui=$1 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run pdfinfo pdftoppm
needs_pil
unset QT_QPA_PLATFORM
cat >"$out/s.txt" <<'S'
set more off
gdi init 6 4 255 255 255
gdi line 0 0 32000 21333
gdi rectangle 2000 2000 9000 5000
gdi line 4000 16000 28000 16000
gdi end
translate @Graph none.pdf, translator(Graph2prn)
translate @Graph land.pdf, translator(Graph2prn) orientation(landscape)
translate @Graph after.pdf, translator(Graph2prn)
translate @Graph port.pdf, translator(Graph2prn) orientation(PORTRAIT)
translate @Graph l.pdf, translator(Graph2prn) ori(l)
translate @Graph rl.pdf, translator(Graph2prn) orientation(rlandscape)
translate @Graph rp.pdf, translator(Graph2prn) orientation(rp)
@dump results res.txt
S
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/s.txt \
  timeout 200 "${xvfb_run[@]}" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") ||
  fail "talvo-gui exit $?"
# file, the page size pdfinfo reports (US letter is the default paper)
while read -r f want; do
  [[ -s $out/$f ]] || { fail "$f not printed"; continue; }
  got=$(pdfinfo "$out/$f" 2>/dev/null | sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1x\2/p')
  [[ $got == "$want" ]] || fail "$f: page $got, expected $want"
  rot=$(pdfinfo "$out/$f" 2>/dev/null | sed -n 's/^Page rot: *//p')
  [[ $rot == 0 ]] || fail "$f: page rotated $rot"
done <<'T'
none.pdf 612x792
land.pdf 792x612
after.pdf 612x792
port.pdf 612x792
l.pdf 792x612
rl.pdf 792x612
rp.pdf 612x792
T
# The drawing of a reversed orientation is the other one's turned half
# round: compared as grey levels averaged over blocks of 6 x 6 pixels (so a
# pixel's rounding does not count), it matches the turned raster and not
# the unturned one.
for pair in "l rl" "port rp"; do
  set -- $pair
  pdftoppm -r 36 -gray -singlefile "$out/$1.pdf" "$out/$1" && pdftoppm -r 36 -gray -singlefile "$out/$2.pdf" "$out/$2" ||
    { fail "$1/$2: not rasterised"; continue; }
  got=$(/usr/bin/python3 - "$out/$1.pgm" "$out/$2.pgm" <<'P'
import sys
from PIL import Image, ImageChops, ImageStat
a, b = (Image.open(f).convert("L") for f in sys.argv[1:3])
if a.size != b.size:
    print("sizes", a.size, b.size); sys.exit()
blocks = (a.size[0] // 6, a.size[1] // 6)
def diff(x, y):
    return ImageStat.Stat(ImageChops.difference(x.resize(blocks, Image.BOX), y.resize(blocks, Image.BOX))).mean[0]
turned, same = diff(a.rotate(180), b), diff(a, b)
print("ok" if turned < 0.1 and same > 0.3 else "differs %.3f turned, %.3f unturned" % (turned, same))
P
)
  [[ $got == ok ]] || fail "$2.pdf is not $1.pdf turned half round: $got"
done
[[ $fails == 0 ]] || { cat "$out/res.txt" "$out/gui.err" >&2; exit 1; }
echo ok
