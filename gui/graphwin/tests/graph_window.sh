# The first graph window under Xvfb: gdi draws a 6 x 4 inch graph with one
# black diagonal; talvo-gui opens a window titled "Graph" whose view is 1.5
# times as wide as high, and the dark pixels of its grab lie on the view's
# diagonal as those of Ghostscript's rendering of the graph's EPS at the same
# size do. A right click shows the graph's contextual menu; a drag of more
# than 15 points (not one of 15) puts the graph on the drag pasteboard as
# PDF and TIFF.
gui=$1 px=$2 sysdir=$3 src=$4
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run gs
needs_pil
unset QT_QPA_PLATFORM
cat >"$out/s.txt" <<'S'
set graphics on
gdi init 6 4 255 255 255
gdi linergb = 0 0 0
gdi penchange
gdi line 0 0 32000 21333
gdi end
@idle
@dump windows w.txt
@grab graph: g.png
@click graph: 50 50 right
@dump popup popup.txt
@drag graph: 100 100 110 115
@dump dragboard application/pdf d0.pdf
@drag graph: 100 100 100 116
@dump dragboard application/pdf d1.pdf
@dump dragboard image/tiff d1.tif
translate @Graph g.eps, replace
S
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/s.txt \
  timeout 120 "${xvfb_run[@]}" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") ||
  fail "talvo-gui exit $?"
grep -q "^Graph	" "$out/w.txt" || { cat "$out/w.txt"; fail "no window titled Graph"; }
[[ -s $out/d0.pdf ]] && fail "a drag of 15 points dragged the graph"
[[ $(head -c 4 "$out/d1.pdf") == "%PDF" ]] || fail "a drag of 16 points put no PDF on the drag pasteboard"
[[ $(head -c 2 "$out/d1.tif") == II || $(head -c 2 "$out/d1.tif") == MM ]] || fail "no TIFF on the drag pasteboard"
[[ -s $out/g.png && -s $out/g.eps ]] || { cat "$out/gui.txt" "$out/script.log"; fail "no grab or no EPS"; echo "FAIL"; exit 1; }
read -r W H n slope mid span < <(/usr/bin/python3 "$src/gui/graphwin/tests/fit_line.py" "$out/g.png")
# Ghostscript draws the EPS's bounding box onto W x H pixels
read -r bw bh < <(awk '/^%%BoundingBox:/ { print $4 - $2, $5 - $3; exit }' "$out/g.eps")
rx=$(awk -v p="$W" -v b="$bw" 'BEGIN { printf "%.6f", p * 72 / b }')
ry=$(awk -v p="$H" -v b="$bh" 'BEGIN { printf "%.6f", p * 72 / b }')
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -dEPSCrop -r${rx}x${ry} -o "$out/gs.png" "$out/g.eps" ||
  fail "ghostscript"
read -r gW gH gn gslope gmid gspan < <(/usr/bin/python3 "$src/gui/graphwin/tests/fit_line.py" "$out/gs.png")
echo "view ${W}x${H}: $n dark pixels over $span columns, slope $slope, middle $mid;" \
  "ghostscript ${gW}x${gH}: $gn over $gspan, $gslope, $gmid"
[[ $gW == "$W" && $gH == "$H" ]] || fail "ghostscript drew ${gW}x${gH}, not ${W}x${H}"
# shape, then both renderings against the diagonal of the view: the slope,
# the middle and the whole width
awk -v w="$W" -v h="$H" 'BEGIN { exit !(w / 1.5 - h <= 1 && h - w / 1.5 <= 1) }' || fail "view ${W}x${H} is not 3:2"
for r in "screen $n $slope $mid $span" "ghostscript $gn $gslope $gmid $gspan"; do
  set -- $r
  awk -v w="$W" -v h="$H" -v n="$2" -v s="$3" -v m="$4" -v c="$5" 'BEGIN {
    want = -(h - 1) / (w - 1)
    ok = n > w / 2 && c >= w - 3 && (s - want) / want < 0.02 && (want - s) / want < 0.02 &&
         m - (h - 1) / 2 <= 1.5 && (h - 1) / 2 - m <= 1.5
    exit !ok }' || fail "$1: the dark pixels are not the diagonal"
done
# the contextual menu: the graph's commands, the Graph Editor and the
# Preferences window's Graph pane
printf '%s\n' $'Save As...\tenabled\t-\tsaveDocumentAs:\t0' $'Copy\tenabled\t-\tcopy:\t0' --- \
  $'Start Graph Editor\tenabled\t-\ttoggleGraphEditor:\t0' --- $'Preferences...\tenabled\t-\topenPreferences:\t1' \
  --- $'Print...\tenabled\t-\tprintDocument:\t0' >"$out/popup.want"
diff "$out/popup.want" "$out/popup.txt" || fail "contextual menu"
finish gui.err script.log
