# Paste in the Do-file Editor on a desktop (Xvfb, openbox, xdotool): Ctrl+V
# while no program holds the clipboard (a fresh X server) leaves the editor
# as it was, and text copied from the editor pastes back as plain text (the
# toolbar's Do button runs both copies).
. "$4/gui/kit/tests/desktop.inc"
printf 'log using session, text replace\ndoedit\n@dump toolbar_places Untitled tb.txt\n' >"$out/home/s1.txt"
cat >"$out/drive.sh" <<'D'
start_gui "$home/s1.txt"
ed=$(win_id Untitled) || exit 1
wait_for "$home/tb.txt" || exit 1
read -r x y w h <<<"$(client_geom "$ed")"
click_at $((x + w / 2)) $((y + h / 2))
xdotool key ctrl+v
sleep 1
kill -0 $guipid 2>/dev/null && echo "empty alive" >"$out/found.txt" || { echo "empty ended" >"$out/found.txt"; exit 1; }
xdotool type --delay 20 'display 6*7'
xdotool key Return ctrl+a ctrl+c ctrl+End ctrl+v
sleep 0.5
read -r cx0 cx1 cy0 cy1 <<<"$(place tb.txt Do)"
[[ -n $cy1 ]] || { echo "no Do button in view" >>"$out/found.txt"; exit 1; }
click_at $((x + (cx0 + cx1) / 2)) $((y + (cy0 + cy1) / 2))
sleep 1.5
quit_gui
D
desktop_session || fail "session exit $?"
[[ $(val empty) == alive ]] || fail "Ctrl+V with nothing on the clipboard ended the program"
n=$(grep -cx '42' "$out/home/session.log" 2>/dev/null)
[[ $n == 2 ]] || fail "the pasted copy did not run ($n results of 2): $(cat "$out/home/session.log" 2>/dev/null)"
finish
