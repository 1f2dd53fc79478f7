# A graph window's File menu and its keys as a person meets them on a
# desktop (Xvfb, openbox, xdotool): with the pointer clicked into the graph,
# Control-S brings the graph's Save panel ("Save Graph"; the Control key
# pressed first leaves the keyboard with the graph window), and so does
# File > Save As... chosen from the window's own menu bar (not the
# dataset's "Save Data"); a command typed there still reaches the Command
# window.
. "$4/gui/kit/tests/desktop.inc"
cat >"$out/home/s.txt" <<'S'
log using session, text replace
exuse orchards, clear
graph7 harvest area
@dump menubar Graph mbg.txt
S
cat >"$out/drive.sh" <<'D'
start_gui "$home/s.txt"
g=$(win_id Graph) || { echo "no graph window" >"$out/found.txt"; exit 1; }
wait_for "$home/mbg.txt" || { echo "no menu bar report" >"$out/found.txt"; exit 1; }
sleep 0.8
read -r x y w h <<<"$(client_geom "$g")"
# panel: the title of the panel that came up (none after 5 s), then Escape.
panel() {
  local id
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name '^Save (Graph|Data)$' 2>/dev/null | head -1)
    [[ -n $id ]] && break
    sleep 0.1
  done
  [[ -n $id ]] && xdotool getwindowname "$id" || echo none
  [[ -n $id ]] && { xdotool key Escape; sleep 0.5; }
}
click_at $((x + w / 2)) $((y + h / 2))
sleep 0.3
xdotool key ctrl+s
echo "ctrl-s $(panel)" >"$out/found.txt"
shot after-keys.png
read -r fx0 fx1 fy0 fy1 <<<"$(place mbg.txt File)"
click_at $((x + (fx0 + fx1) / 2)) $((y + (fy0 + fy1) / 2))
sleep 0.5
# From the foot of the menu: Quit, Copy Table Options, Preferences, Print,
# Save As.
xdotool key --delay 80 Up Up Up Up Up
shot file-menu.png
xdotool key Return
echo "save-as $(panel)" >>"$out/found.txt"
click_at $((x + w / 2)) $((y + h / 2))
xdotool type --delay 20 'display 6*7'
xdotool key Return
sleep 0.5
quit_gui
D
desktop_session || fail "session exit $?"
[[ $(val ctrl-s) == "Save Graph" ]] || fail "Control-S in the graph window brought: $(val ctrl-s)"
[[ $(val save-as) == "Save Graph" ]] || fail "File > Save As... in the graph window brought: $(val save-as)"
grep -q '^\. display 6\*7' "$out/home/session.log" && grep -qx '42' "$out/home/session.log" ||
  fail "a command typed into the graph window did not run"
finish
