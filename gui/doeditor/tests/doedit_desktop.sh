# The Do-file Editor as a person meets it on a desktop (Xvfb, openbox,
# xdotool, screenshots): Ctrl+Z takes back the last word typed (not all
# the typing) and Shift+Ctrl+Z brings it again; at the default width the toolbar shows all its buttons,
# and a click on its Do button runs the text; the window's
# frame, moved and sized by the window manager, is the frame the editor
# opens at in the next session.
. "$4/gui/kit/tests/desktop.inc"
printf '%s\n' 'log using session, text replace' doedit '@dump toolbar_places Untitled tb.txt' '@await u1' \
  '@dump doedit doedit:Untitled u1.txt' '@await u2' '@dump doedit doedit:Untitled u2.txt' >"$out/home/s1.txt"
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
xdotool key Return
xdotool type --delay 20 'summarize x'
sleep 0.3
echo "typed $(ink $tx $ty 140 18)" >"$out/found.txt"
xdotool key ctrl+z
sleep 0.3
touch "$home/u1"
wait_for "$home/u1.txt" || exit 1
xdotool key ctrl+shift+z
sleep 0.3
touch "$home/u2"
wait_for "$home/u2.txt" || exit 1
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
typed=$(val typed)
[[ -n $typed ]] || fail "no text measured"
((typed < 245)) || fail "the typed text does not show: grey $typed"
# The text lines of a dump (the class letters after the last tab dropped).
txt() { sed 1d "$out/home/$1" | sed 's/\t[^\t]*$//' | tr '\n' '|'; }
[[ $(txt u1.txt) == "display 6*7|summarize |" ]] || fail "Ctrl+Z took back more or less than a word: $(txt u1.txt)"
[[ $(txt u2.txt) == "display 6*7|summarize x|" ]] || fail "Shift+Ctrl+Z brought back: $(txt u2.txt)"
# The Do button ran the text (the log of the session).
grep -q '^\. do "' "$out/home/session.log" && grep -qx '42' "$out/home/session.log" ||
  fail "the Do button did not run the text: $(cat "$out/home/session.log")"
[[ -n $(val frame1) && $(val frame1) == "$(val frame2)" ]] || fail "the frame $(val frame1) came back as $(val frame2)"
finish
