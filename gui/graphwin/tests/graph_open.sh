# Graph files opened as from the desktop, the File menu or the toolbar type
# the command that reads their kind: "graph7 using" for a legacy graph
# file, "_asis use" for an as-is one (there is no "graph use"), and the
# graph shows in its window. A graph window sized by hand to a width that
# governs the graph's shape keeps that width; the zoom puts the window's
# frame (title bar and toolbar) on the screen, its top at the foot of the
# main toolbar window at the screen's top left, and a second zoom gives the
# frame back; a second window opens one cascade step from the first.
gui=$1 sysdir=$3 src=$4
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
export TALVO_GUI_OUT=$out QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# field FILE TITLE N: field N of the window's line in a windows dump.
field() { awk -F'\t' -v t="$2" -v n="$3" '$1 == t { print $n }' "$out/$1"; }
cp "$src/tests/script/graph/fixtures/grglobal.class" "$out/"
cat >"$out/s.txt" <<S
set obs 10
gen x = _n
gen y = x^2
graph7 y x, saving(legacy, replace)
set graphics on
gdi init 6 4 255 255 255
gdi line 0 0 32000 21333
gdi end
_asis save asis, replace
@openfile $out/none.txt
@openfile $out/legacy.gph
@idle
@openfile $out/asis.gph
@idle
@wait 300
@dump results r.txt
@resize graph: 601 900
@wait 300
@dump windows w1.txt
@action graph: performZoom:
@wait 300
@dump windows w2.txt
@action graph: performZoom:
@wait 300
@dump windows w3.txt
._Gr_Global = .grglobal.new
gdi init 6 4 255 255 255, live
gdi end
@wait 300
@dump windows w4.txt
S
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt timeout 120 "$gui" -q </dev/null \
  >"$out/gui.txt" 2>"$out/gui.err") || fail "talvo-gui exit $?"
grep -qxF ". graph7 using \"$out/legacy.gph\"" "$out/r.txt" || fail "no graph7 using for the legacy file"
grep -qxF ". _asis use \"$out/asis.gph\"" "$out/r.txt" || fail "no _asis use for the as-is file"
grep -q 'r(' "$out/r.txt" && fail "an error: $(grep -B2 'r(' "$out/r.txt")"
[[ $(field w1.txt Graph 3) == "601 401" ]] || fail "a resize to 601 x 900 gave $(field w1.txt Graph 3)"
# The zoomed frame's top is the foot of the toolbar window (frames from
# the bottom of a screen 800 points high offscreen), on the screen.
read -r zx zy zw zh <<<"$(field w2.txt Graph 2)"
read -r _ ty _ _ <<<"$(field w2.txt Toolbar 2)"
[[ -n $zh && -n $ty ]] && ((zy + zh == ty && zy >= 0 && zx >= 0 && zx + zw <= 800)) ||
  fail "the zoomed frame $zx $zy $zw $zh does not end at the toolbar window's foot $ty"
[[ $(field w3.txt Graph 2) == "$(field w1.txt Graph 2)" ]] || fail "the second zoom left $(field w3.txt Graph 2), not $(field w1.txt Graph 2)"
read -r ax ay aw ah <<<"$(field w4.txt Graph 2)"
read -r bx by bw bh <<<"$(field w4.txt 'Graph (g1)' 2)"
[[ -n $bh ]] && ((bx == ax + 22 && by + bh == ay + ah - 22)) || fail "the second window at $bx $by $bw $bh, the first at $ax $ay $aw $ah"
((fails == 0)) || { echo "--- script.log"; cat "$out/script.log" 2>/dev/null; cat "$out/r.txt"; }
exit $((fails > 0))
