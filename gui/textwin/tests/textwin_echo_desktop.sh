# A command's echo in a full Results window as a person meets it on a
# desktop (Xvfb, openbox, xdotool, screenshots): with Results filled past
# its foot, a command that runs for seconds (sleep) shows its line ". sleep
# 4000" at once, while it runs, not only when more output comes.
. "$4/gui/kit/tests/desktop.inc"
for i in $(seq 60); do echo "display $i"; done >"$out/home/s.txt"
cat >"$out/drive.sh" <<'D'
start_gui "$home/s.txt"
r=$(win_id Results) || { echo "no Results" >"$out/found.txt"; exit 1; }
c=$(win_id Command) || { echo "no Command window" >"$out/found.txt"; exit 1; }
sleep 1.5
xdotool windowactivate --sync "$c" 2>/dev/null
sleep 0.2
read -r -a cg <<<"$(client_geom "$c")"
click_at $((cg[0] + 40)) $((cg[1] + cg[3] / 2))
xdotool type --delay 15 'sleep 4000'
sleep 0.5
read -r x y w h <<<"$(client_geom "$r")"
shot before.png
xdotool key Return
sleep 1.2
shot during.png
# The pixels of Results (below its menu bar) that changed.
convert "$out/before.png" -crop "${w}x$((h - 30))+$x+$((y + 30))" +repage "$out/r0.png"
convert "$out/during.png" -crop "${w}x$((h - 30))+$x+$((y + 30))" +repage "$out/r1.png"
echo "changed $(compare -metric AE "$out/r0.png" "$out/r1.png" null: 2>&1)" >"$out/found.txt"
sleep 3
quit_gui
D
desktop_session || fail "session exit $?"
n=$(val changed)
[[ $n =~ ^[0-9]+$ ]] && ((n > 50)) || fail "Results did not show the command's line while it ran (pixels changed: $n)"
finish
