# The Do-file Editor as a person meets it on a desktop (Xvfb, openbox,
# xdotool, screenshots): Ctrl+Z takes back the typing and Shift+Ctrl+Z
# brings it again; at the default width the toolbar shows all its buttons,
# and a click on its Do button runs the text; the window's
# frame, moved and sized by the window manager, is the frame the editor
# opens at in the next session.
. "$4/gui/kit/tests/desktop.inc"
printf 'log using session, text replace\ndoedit\n@dump toolbar_places Untitled tb.txt\n' >"$out/home/s1.txt"
printf 'doedit\n' >"$out/home/s2.txt"
cat >"$out/drive.sh" <<'D'
# ink X Y W H: the mean grey of the text area (255: nothing written).
ink() { shot t.png; grey_of t.png "$@"; }
start_gui "$home/s1.txt"
ed=$(win_id Untitled) || exit 1
sleep 0.5
read -r x y w h <<<"$(client_geom "$ed")"
# The first line of the text (under the toolbar, where the program reports
# it), right of where the caret stands at its start.
wait_for "$home/tb.txt" || exit 1
tx=$((x + 14)) ty=$((y + $(foot_of tb.txt) + 6))
click_at $((x + w / 2)) $((y + h / 2))
xdotool type --delay 20 'display 6*7'
sleep 0.3
echo "typed $(ink $tx $ty 140 18)" >"$out/found.txt"
xdotool key ctrl+z
sleep 0.3
echo "undone $(ink $tx $ty 140 18)" >>"$out/found.txt"
xdotool key ctrl+shift+z
sleep 0.3
echo "redone $(ink $tx $ty 140 18)" >>"$out/found.txt"
# The toolbar's Do button, in view at the default width, clicked.
read -r cx0 cx1 cy0 cy1 <<<"$(place tb.txt Do)"
[[ -n $cy1 ]] || { echo "no Do button in view: $(cat "$home/tb.txt")" >>"$out/found.txt"; exit 1; }
shot toolbar.png
click_at $((x + (cx0 + cx1) / 2)) $((y + (cy0 + cy1) / 2))
sleep 1
# The window put elsewhere and sized by the window manager.
g0=$(client_geom "$ed")
xdotool windowmove "$ed" 300 260 windowsize "$ed" 600 360
echo "frame1 $(settled_geom "$ed" "$g0")" >>"$out/found.txt"
quit_gui
start_gui "$home/s2.txt"
ed=$(win_id Untitled) || exit 1
echo "frame2 $(settled_geom "$ed")" >>"$out/found.txt"
D
desktop_session || fail "session exit $?"
typed=$(val typed) undone=$(val undone) redone=$(val redone)
[[ -n $typed && -n $undone && -n $redone ]] || fail "no text measured"
((typed < 245)) || fail "the typed text does not show: grey $typed"
((undone >= 254)) || fail "Ctrl+Z left the text: grey $undone"
((redone < 245)) || fail "Shift+Ctrl+Z did not bring the text back: grey $redone"
# The Do button ran the text (the log of the session).
grep -q '^\. do "' "$out/home/session.log" && grep -qx '42' "$out/home/session.log" ||
  fail "the Do button did not run the text: $(cat "$out/home/session.log")"
[[ -n $(val frame1) && $(val frame1) == "$(val frame2)" ]] || fail "the frame $(val frame1) came back as $(val frame2)"
finish
