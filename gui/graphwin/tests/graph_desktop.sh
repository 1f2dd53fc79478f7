# Graph windows as a person meets them on a desktop (Xvfb, openbox,
# xdotool, screenshots): a do-file's gph drawing shows while the do-file
# still runs; the window opens clear of the Toolbar and Review windows;
# keys typed into it type a command; the title bar's maximise button zooms
# it with its title bar and toolbar on the screen, its top at the foot of
# the main toolbar window at the screen's top left (a zoom never slides
# under that window), and a second press gives
# back the frame it had; a resize by the window manager to a width W that
# governs the graph's shape gives W.
. "$4/gui/kit/tests/desktop.inc"
# The drawing, then a loop that runs until the file "stop" appears.
cat >"$out/home/g.do" <<'G'
version 7
set graphics on
gph open
gph pen 2
gph box 4000 4000 28000 28000 2
gph close
gph open
gph pen 3
gph box 8000 8000 24000 24000 2
local go 1
while `go' {
  capture confirm file stop
  if _rc == 0 {
    local go 0
  }
}
gph close
G
printf 'log using session, text replace\ndo g.do\n' >"$out/home/s.txt"
cat >"$out/drive.sh" <<'D'
start_gui "$home/s.txt"
# frame ID: "left top right bottom" of the window with its frame.
frame() {
  local g e
  read -r -a g <<<"$(client_geom "$1")"
  read -r -a e <<<"$(frame_extents "$1")"
  echo "$((g[0] - e[0])) $((g[1] - e[2])) $((g[0] + g[2] + e[1])) $((g[1] + g[3] + e[3]))"
}
# The second drawing while the loop runs: its fill in the view's middle.
g=$(win_id Graph) || exit 1
sleep 1.5
shot running.png
read -r x y w h <<<"$(client_geom "$g")"
echo "running $(pixel running.png $((x + w / 2)) $((y + 30 + (h - 30) / 2)))" >"$out/found.txt"
touch "$home/stop"
sleep 1
echo "graph $(frame "$g")" >>"$out/found.txt"
echo "toolbar $(frame "$(win_id Toolbar)")" >>"$out/found.txt"
echo "review $(frame "$(win_id Review)")" >>"$out/found.txt"
# Keys typed into the graph window.
click_at $((x + w / 2)) $((y + h / 2))
xdotool type --delay 20 'display 6*7'
xdotool key Return
sleep 0.5
# The maximise button: the second from the right of the title bar.
read -r -a e <<<"$(frame_extents "$g")"
before=$(client_geom "$g")
click_at $((x + w - 27)) $((y - e[2] / 2))
sleep 1.2
shot zoomed.png
echo "zoomed $(client_geom "$g")" >>"$out/found.txt"
echo "zoomedframe $(frame "$g")" >>"$out/found.txt"
read -r x y w h <<<"$(client_geom "$g")"
click_at $((x + w - 27)) $((y - e[2] / 2))
sleep 1.2
echo "before $before" >>"$out/found.txt"
echo "unzoomed $(client_geom "$g")" >>"$out/found.txt"
xdotool windowsize "$g" 601 900
sleep 1.2
echo "resized $(client_geom "$g")" >>"$out/found.txt"
quit_gui
D
desktop_session || fail "session exit $?"
# Pen 3's fill (not the white of a window that waits for the end).
read -r r gr b <<<"$(val running)"
[[ -n $b ]] && ! ((r > 240 && gr > 240 && b > 240)) || fail "the drawing did not show while the do-file ran: $r $gr $b"
# Clear of the Toolbar and Review frames.
read -r gl gt gr2 gb <<<"$(val graph)"
for other in toolbar review; do
  read -r ol ot or ob <<<"$(val $other)"
  ((gr2 <= ol || gl >= or || gb <= ot || gt >= ob)) || fail "the graph window ($(val graph)) covers the $other ($(val $other))"
done
grep -q '^\. display 6\*7' "$out/home/session.log" && grep -qx '42' "$out/home/session.log" ||
  fail "keys typed into the graph window typed no command"
read -r zl zt zr zb <<<"$(val zoomedframe)"
read -r _ _ _ tb <<<"$(val toolbar)"
[[ -n $zb && -n $tb ]] && ((zt == tb && zl >= 0 && zr <= screen_w && zb <= screen_h && zr - zl > (screen_w >= 1280 ? 1000 : screen_w * 3 / 4))) ||
  fail "the zoom put the window's frame at $(val zoomedframe), the toolbar window's at $(val toolbar)"
[[ $(val unzoomed) == "$(val before)" ]] || fail "the second zoom left $(val unzoomed), not $(val before)"
read -r _ _ rw _ <<<"$(val resized)"
[[ $rw == 601 ]] || fail "a resize to width 601 gave $(val resized)"
finish
