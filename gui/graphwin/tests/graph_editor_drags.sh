# The Graph Editor as a person meets it, under Xvfb and openbox with real
# mouse events: two quick drags of the selection, the second begun while
# the first's release still runs (a release that takes 300 ms and puts the
# selection anew), send both clicks and both releases, in order. The
# screen is kept in the run's folder (drags.png).
source "$4/gui/graphwin/tests/ge_lib.inc"
needs openbox xdotool xwininfo import
# The graph view 900 x 600 right of the 64-point tool strip and below the
# 27-point toolbar, as in graph_editor_pointer.sh: the view point (300, 300)
# is 364 points from the content's left edge and 327 from its top.
mkdir -p "$out/.config/Talvo 10 Preferences"
printf 'graph_editor height 627\ngraph_editor width 965\n' >"$out/.config/Talvo 10 Preferences/Default Preferences"
cat >"$out/s.txt" <<S
$(ge_g1)
$(ge_edit "gdi linergb = 0 0 0" "gdi penchange" "gdi line 0 0 32000 21333")
_gedi extent scatter .g1 1000 1000 20000 15000
_gedi dragable 1
global GE_SLOW 300
@dump windows w.txt
@wait 7000
display "dragged"
@dump results res.txt
S
cat >"$out/act.sh" <<'X'
for _ in $(seq 40); do
  [ -s "$out/w.txt" ] && break
  sleep 0.2
done
sleep 0.5
# The graph window by its title; its content (627 high) is at its foot,
# below what the window holds above it.
d=$(xdotool search --onlyvisible --name 'Graph Editor \(g1\)' 2>/dev/null | head -1)
if [ -z "$d" ]; then
  echo "no graph window" >"$out/x.err"
else
  xwininfo -id $d >"$out/xwi.txt"
  X0=$(sed -n 's/.*Absolute upper-left X: *//p' "$out/xwi.txt")
  Y0=$(sed -n 's/.*Absolute upper-left Y: *//p' "$out/xwi.txt")
  H=$(sed -n 's/.*Height: *//p' "$out/xwi.txt")
  x=$((X0 + 364)) y=$((Y0 + H - 627 + 327))
  for k in 1 2; do
    xdotool mousemove $x $y mousedown 1 mousemove $((x + 4)) $((y + 4)) mousemove $((x + 12)) $((y + 12)) \
      mousemove $((x + 8 * k)) $((y + 8 * k)) mouseup 1
    sleep 0.05
  done
fi
sleep 1.5
X
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/s.txt QT_QPA_PLATFORM=xcb \
  timeout 120 "${xvfb_run[@]}" bash "$src/gui/kit/tests/person_x11.inc" "$out/act.sh" \
  "$out/drags.png" -- "$gui" -q >>"$out/gui.txt" 2>>"$out/gui.err") || fail "talvo-gui exit $?"
cd "$out"
[[ -f x.err ]] && fail "$(cat x.err)"
grep -o -e "GE [A-Za-z]*\[[^]]*\]" -e "^dragged" res.txt | sed -n '/BrowserOpen/,$p' >got.txt
cat >want.txt <<'W'
GE BrowserOpen[]
GE LeftClick[300 300 900 600]
GE ButtonUp[308 308 900 600]
GE LeftClick[300 300 900 600]
GE ButtonUp[316 316 900 600]
dragged
W
diff want.txt got.txt || fail "two quick drags"
finish
