# The Review, Variables and Viewer windows as a person meets them on a
# desktop (Xvfb, openbox, xdotool, screenshots): the Review window's
# command column takes its width and the newest row stays in view (the
# list fits the window the window manager framed); while a command waits
# at --more--, its temporary variables (tempvar's, "_delete") are not in
# the Variables window; the Viewer's find bar opens between the toolbar and
# the page, the page moving down under it, and the keys typed then go to
# the find field; a variable's row chosen in the Variables window is
# highlighted to the window's right edge. The first Viewer leaves the
# Command window's title bar in view.
. "$4/gui/kit/tests/desktop.inc"
cat >"$out/home/tv.do" <<'P'
program define tv
  tempvar a
  gen `a' = 1
  gen _delete = 2
  set more on
  more
  drop _delete
end
P
{
  for i in $(seq 30); do echo "display $i"; done
  printf 'set obs 3\ngen x = 1\ndo tv.do\nview help merge\n@dump toolbar_places viewer:#1 vtb.txt\n'
  echo 'display "abcdefghijklmnopqrstuvwxyz"'
  printf '@async\ntv\n@wait 1500\n@dump shown Review rv.txt\n@dump table Variables vm.txt\n'
} >"$out/home/s.txt"
cat >"$out/drive.sh" <<'D'
start_gui "$home/s.txt"
wait_for "$home/vm.txt" 30 || exit 1
sleep 0.5
rv=$(win_id Review) || exit 1
read -r x y w h <<<"$(client_geom "$rv")"
shot review.png
# The newest command (the long one) in the lowest row, its text right of
# where a column of 116 points would end.
echo "review $(grey_of review.png $((x + 175)) $((y + h - 19)) 50 14)" >"$out/found.txt"
v=$(win_id 'Viewer.*') || exit 1
xdotool windowactivate --sync "$v"
sleep 0.3
read -r x y w h <<<"$(client_geom "$v")"
# The toolbar's Find button (where the program reports it), then a word
# of the page typed.
shot viewer0.png
read -r fx0 fx1 fy0 fy1 <<<"$(place vtb.txt Find)"
[[ -n $fy1 ]] || { echo "no Find button: $(cat "$home/vtb.txt")" >>"$out/found.txt"; exit 1; }
click_at $((x + (fx0 + fx1) / 2)) $((y + (fy0 + fy1) / 2))
sleep 0.5
xdotool type --delay 30 'update'
sleep 0.5
shot viewer1.png
echo "viewer $x $y $w $h" >>"$out/found.txt"
# The Viewer's foot (its frame's) and the Command window's top, title bar
# included, on the screen.
read -r -a e <<<"$(frame_extents "$v")"
c=$(win_id Command) || exit 1
read -r -a cg <<<"$(client_geom "$c")"
read -r -a ce <<<"$(frame_extents "$c")"
echo "vfoot $((y + h + e[3])) $((cg[1] - ce[2]))" >>"$out/found.txt"
# Right under the toolbar (its lowest item's foot), at the right.
echo "bar $(grey_of viewer1.png $((x + w - 30)) $((y + $(foot_of vtb.txt) + 6)) 20 8)" >>"$out/found.txt"
echo "yellow $(convert "$out/viewer1.png" -crop "${w}x${h}+$x+$y" -fill black +opaque 'rgb(255,255,0)' -format '%[fx:int(mean*w*h)]' info:-)" >>"$out/found.txt"
# The --more-- answered; a click on the Variables window's first row: the
# row's highlight reaches the window's right edge (no strip of the
# background beside the columns). The name it typed into the Command
# window is taken out again.
type_command ' '
sleep 0.5
vw=$(win_id Variables) || exit 1
xdotool windowactivate --sync "$vw"
sleep 0.3
read -r x y w h <<<"$(client_geom "$vw")"
click_at $((x + 20)) $((y + 33))
sleep 0.5
shot variables.png
echo "vrow $(pixel variables.png $((x + w - 4)) $((y + 33)))" >>"$out/found.txt"
echo "vrowmid $(pixel variables.png $((x + w / 2)) $((y + 33)))" >>"$out/found.txt"
c=$(win_id Command) || exit 1
xdotool windowactivate --sync "$c"
read -r -a cg <<<"$(client_geom "$c")"
click_at $((cg[0] + 40)) $((cg[1] + cg[3] / 2))
xdotool key End BackSpace BackSpace BackSpace
quit_gui
D
desktop_session || fail "session exit $?"
read -r first last count <"$out/home/rv.txt"
((count >= 35 && last == count)) || fail "the newest row is not in view: rows $first to $last of $count"
r=$(val review)
[[ -n $r ]] && ((r < 250)) || fail "no command text right of a narrow command column in the newest rows: grey $r"
[[ $(cut -f1 "$out/home/vm.txt" | paste -sd' ') == "x" ]] || fail "the Variables window at --more--: $(cat "$out/home/vm.txt")"
b=$(val bar)
[[ -n $b ]] && ((b > 200 && b < 250)) || fail "no find bar over the page's top: grey $b"
y=$(val yellow)
[[ -n $y ]] && ((y > 0)) || fail "the typed find text found nothing (the keys went elsewhere)"
read -r vf ct <<<"$(val vfoot)"
[[ -n $ct ]] && ((vf <= ct)) || fail "the Viewer (foot at $vf) covers the Command window's title bar (top at $ct)"
# The highlight at the right edge is the one in the row's middle.
[[ -n $(val vrow) && $(val vrow) == "$(val vrowmid)" && $(val vrow) != "255 255 255" ]] ||
  fail "the chosen variable's row does not reach the window's right edge: $(val vrow) there, $(val vrowmid) in its middle"
finish
