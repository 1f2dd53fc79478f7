# The Graph Editor's overlay under Xvfb with the fixture class programs of
# fixtures/ge: a click inside the selection sends one LeftClick at the
# release and then the ButtonUp; a click outside sends the LeftClick at the
# press; a drag of 7 pixels starts no move, 8 do; a selected scatter of 1000
# observations is marked at every 4th with a box around (one mark and no
# box for one observation), red at 0.75 over the white graph; and the busy
# watchdog ends a busy state the engine left after 4 ticks with its alert.
# Gestures made while the engine is not free wait and are played in order.
source "$4/gui/graphwin/tests/ge_lib.inc"
/usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "skipped: python3-pil not installed"; exit 77; }
head="$(ge_g1)
$(ge_edit "gdi linergb = 0 0 0" "gdi penchange" "gdi line 0 0 32000 21333")"
# The editor-time size is set so that the graph view, right of the 64-point
# tool strip and below the 27-point contextual toolbar (and 1 point from the
# right edge), is 900 x 600: content 965 x 627. Window points of @click and
# @drag count x from the content's left edge and y from its foot: (364, 300)
# is the view point (300, 300), (764, 590) is (700, 10).
mkdir -p "$out/.config/Talvo 10 Preferences"  # its lines kept sorted
printf 'graph_editor height 627\ngraph_editor width 965\n' >"$out/.config/Talvo 10 Preferences/Default Preferences"
cat >"$out/s.txt" <<S
$head
_gedi extent scatter .g1 1000 1000 20000 15000
_gedi dragable 1
@click graph:g1 364 300
display "click in"
@click graph:g1 764 590
display "click out"
@drag graph:g1 364 300 371 293
display "drag 7"
@drag graph:g1 364 300 372 292
display "drag 8"
@click graph:g1 364 300 right
display "right"
@dump popup pop.txt
@choose Properties
display "chosen"
quietly set obs 1000
quietly gen y = _n
quietly gen x = _n
quietly serset create y x
_gedi plotextent 1 scatter \`r(id)' 2 1 0 30 0 20 0
_gedi pending 0
@dump overlay graph:g1 o1.txt
@grab graph:g1 g1.png
_gedi plotextent 1 scatter \`r(id)' 2 1 0 30 0 20 0 6
@dump overlay graph:g1 o2.txt
foreach v in 0 10666 21333 {
._Gr_Global.grid_rowpos.Arrpush \`v'
}
foreach v in 0 16000 32000 {
._Gr_Global.grid_colpos.Arrpush \`v'
}
_gedi mode 2
_gedi gridinit
_gedi extent grid .g1 0 0 16000 10666
_gedi pending 0
@dump overlay graph:g1 o3.txt
@gdrag graph:g1 100 100 200 150 210 150 220 150 600 298
display "grid drag"
@dump overlay graph:g1 o4.txt
@dump results res.txt
S
cat >"$out/w.txt" <<S
$head
_gedi cursor busy
@dump overlay graph:g1 ob.txt
@clock 1000
@clock 1000
@clock 1000
@dump editstate graph:g1 e3.txt
@clock 1000
@dump editstate graph:g1 e4.txt
S
run_ge s.txt env
cd "$out"
# The editor's commands in the order they ran, each with the text that
# followed it.
grep -o -e "GE [A-Za-z]*\[[^]]*\]" -e "^click in" -e "^click out" -e "^drag [78]" -e "^grid drag" -e "^right" -e "42$" -e "^chosen" res.txt >got.txt
cat >want.txt <<'W'
GE OpenEditor[]
GE BrowserOpen[]
GE LeftClick[300 300 900 600]
GE ButtonUp[300 300 900 600]
click in
GE LeftClick[700 10 900 600]
click out
GE ButtonUp[307 307 900 600]
drag 7
GE LeftClick[300 300 900 600]
GE ButtonUp[308 308 900 600]
drag 8
GE RightClick[300 300 900 600]
right
42
chosen
GE LeftClick[100 100 900 600]
GE ButtonUp[600 298 900 600]
grid drag
W
diff want.txt got.txt || fail "pointer commands"
# the editor's contextual menu: its own item and the one the programs added
printf '%s\n' $'Stop Graph Editor\tenabled\t-\ttoggleGraphEditor:\t0' --- \
  $'Properties\tenabled\t-\tgraphObjectAction:\t0' >pop.want
diff pop.want pop.txt || fail "contextual menu"
# 1000 observations: marks at 0, 4, ..., 996 (two strokes each) and one box
[[ $(grep -c "^line" o1.txt) == 500 ]] || fail "marks: $(grep -c "^line" o1.txt) strokes"
[[ $(grep -c "^rect" o1.txt) == 1 ]] || fail "no box"
grep -qx "rgba 255 0 0 0.75" o1.txt || fail "pen: $(head -3 o1.txt)"
[[ $(grep -c "^line" o2.txt) == 2 && $(grep -c "^rect" o2.txt) == 0 ]] || fail "one observation: $(cat o2.txt)"
# the grid: three row lines, three column lines, the selected cell at 0.25
grep -A7 -x "rgba 255 0 0 1" o3.txt | grep -c "^line" | grep -qx 6 || fail "grid lines: $(cat o3.txt)"
grep -qx "fill 0 301 450 299" o3.txt || fail "selected cell: $(cat o3.txt)"
# a grid drag: the cell at the first move (its middle: code 5), the same
# cell twice more without a redisplay, then 3 pixels above the bottom line
# of the next cell (code 1)
r3=$(awk '$1 == "redisplays" { print $2 }' o3.txt) r4=$(awk '$1 == "redisplays" { print $2 }' o4.txt)
((r4 - r3 == 2)) || fail "grid drag redisplays $r3 then $r4"
grep -qx "griddir 1" o4.txt && grep -qx "gridrect 1 450 301 899" o4.txt || fail "grid target: $(head -4 o4.txt)"
# red at 0.75 over white
/usr/bin/python3 - g1.png <<'P' || fail "no (255, 64, 64) pixel in the grab"
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
px = im.load()
ok = any(all(abs(a - b) <= 2 for a, b in zip(px[x, y], (255, 64, 64))) for x in range(w) for y in range(h))
sys.exit(0 if ok else 1)
P

# A gesture while the engine is not free is kept and played once it is: a
# drag during a command loses neither its click nor its release.
cat >"$out/q.txt" <<S
$head
_gedi extent scatter .g1 1000 1000 20000 15000
_gedi dragable 1
@async
sleep 1000
@wait 300
@drag graph:g1 364 300 380 284
@idle
@wait 500
display "during a command"
@dump results res.txt
S
run_ge q.txt env
grep -o -e "GE [A-Za-z]*\[[^]]*\]" -e "^during a command" res.txt | sed -n '/BrowserOpen/,$p' >got.txt
cat >want.txt <<'W'
GE BrowserOpen[]
GE LeftClick[300 300 900 600]
GE ButtonUp[316 316 900 600]
during a command
W
diff want.txt got.txt || fail "gestures kept while the engine was not free"

# the busy watchdog on the stepped clock
run_ge w.txt env TALVO_GUI_CLOCK=step
grep -qx "cursor 1" ob.txt || fail "no watch cursor while busy: $(head -1 ob.txt)"
grep -qx "busy	1" e3.txt || fail "busy ended before the 4th tick"
grep -qx "busy	0" e4.txt || fail "busy not ended at the 4th tick"
grep -qF "An internal error has occured (error #w1210)." alerts.txt || fail "no watchdog alert"

finish
