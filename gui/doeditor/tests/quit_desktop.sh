# The Do-file Editor's File menu and Quit as a person meets them on a
# desktop (Xvfb, openbox, xdotool, screenshots kept in the test's folder):
# typing marks the title with "*"; Control-Q asks about the changed
# document in a real alert, and Escape (Cancel) keeps the program and the
# text; File > Quit from the menu bar asks again, Return (Save) brings the
# save panel, and the file typed there is written before the program ends.
# In the next session Control-O in the editor opens a do-file in an editor
# window through the real open panel (nothing runs), and File > Open Recent
# lists the saved do-files and opens the one chosen. A graph window at its
# first size shows its whole menu bar, Help too.
. "$4/gui/kit/tests/desktop.inc"
printf 'display "ran"\n' >"$out/home/other.do"
printf '%s\n' doedit '@dump toolbar_places Untitled tb.txt' '@dump menubar doedit:Untitled mb.txt' '@await q1' \
  '@dump doedit doedit:Untitled d1.txt' >"$out/home/s1.txt"
printf '%s\n' 'log using session2, text replace' doedit '@dump menubar doedit:Untitled mb2.txt' '@await o1' \
  '@dump windows w2.txt' 'exuse orchards, clear' 'graph7 harvest area' '@dump menubar Graph mbg.txt' \
  >"$out/home/s2.txt"
cat >"$out/drive.sh" <<'D'
note() { echo "$*" >>"$out/found.txt"; }
# menu_at WINDOW_ID REPORT: a click on the File title of the window's bar.
file_menu() {
  local x y w h f0 f1 t0 t1
  read -r x y w h <<<"$(client_geom "$1")"
  read -r f0 f1 t0 t1 <<<"$(place "$2" File)"
  click_at $((x + (f0 + f1) / 2)) $((y + (t0 + t1) / 2))
  sleep 0.6
}
# --- the first session: the title, Control-Q, File > Quit ---------------------------
start_gui "$home/s1.txt"
ed=$(win_id Untitled) || exit 1
wait_for "$home/mb.txt" || exit 1
read -r x y w h <<<"$(client_geom "$ed")"
click_at $((x + w / 2)) $((y + h / 2))
xdotool type --delay 20 'display 6*7'
sleep 0.5
note "title $(xdotool getwindowname "$ed")"
file_menu "$ed" mb.txt
shot file_menu.png
xdotool key Escape
sleep 0.3
xdotool key ctrl+q
al=$(win_id 'Do you want to save the changes you made in the document "Untitled"[?]') || { note "no alert"; exit 1; }
sleep 0.3
shot quit_alert.png
xdotool key Escape
sleep 0.8
kill -0 $guipid 2>/dev/null && note "cancel alive" || note "cancel ended"
touch "$home/q1"
wait_for "$home/d1.txt" || exit 1
xdotool windowactivate --sync "$ed" 2>/dev/null
sleep 0.3
file_menu "$ed" mb.txt
xdotool key Up Return
win_id 'Do you want to save the changes you made in the document "Untitled"[?]' >/dev/null || { note "no second alert"; exit 1; }
sleep 0.3
xdotool key Return
sleep 1.5
shot save_panel.png
xdotool key ctrl+a
xdotool type --delay 10 "$home/kept.do"
xdotool key Return
for _ in $(seq 100); do kill -0 $guipid 2>/dev/null || break; sleep 0.1; done
kill -0 $guipid 2>/dev/null && note "quit alive" || note "quit ended"
stop_gui
# --- the next session: Control-O and Open Recent -----------------------------------
start_gui "$home/s2.txt"
ed=$(win_id Untitled) || exit 1
wait_for "$home/mb2.txt" || exit 1
read -r x y w h <<<"$(client_geom "$ed")"
click_at $((x + w / 2)) $((y + h / 2))
xdotool key ctrl+o
sleep 1.5
shot open_panel.png
xdotool type --delay 10 "$home/other.do"
xdotool key Return
win_id other.do >/dev/null && note "opened other.do" || note "no other.do window"
xdotool windowactivate --sync "$ed" 2>/dev/null
sleep 0.4
file_menu "$ed" mb2.txt
xdotool key Down Down Down Right
sleep 0.6
shot open_recent.png
xdotool key Down Return
win_id kept.do >/dev/null && note "recent kept.do" || note "no kept.do window"
touch "$home/o1"
wait_for "$home/mbg.txt" 30 || { note "no graph"; exit 1; }
g=$(win_id Graph) || exit 1
xdotool windowactivate --sync "$g" 2>/dev/null
sleep 0.8
read -r x y w h <<<"$(client_geom "$g")"
note "graph $w"
shot graph.png
quit_gui
D
desktop_session || fail "session exit $?"
[[ $(val title) == "*Untitled" ]] || fail "the changed document's title: $(val title)"
[[ $(val cancel) == alive ]] || fail "Cancel in the quit's question ended the program"
txt() { sed 1d "$out/home/$1" | sed 's/\t[^\t]*$//' | tr '\n' '|'; }
[[ $(txt d1.txt) == "display 6*7|" ]] || fail "the text after Cancel: $(txt d1.txt)"
[[ $(val quit) == ended ]] || fail "File > Quit did not end the program after Save"
printf 'display 6*7\n' | cmp -s - "$out/home/kept.do" || fail "Save did not write kept.do: $(cat "$out/home/kept.do" 2>&1)"
[[ $(val opened) == other.do ]] || fail "Control-O did not open other.do for editing"
grep -q '^\. do \|^ran$' "$out/home/session2.log" && fail "Control-O ran the do-file: $(cat "$out/home/session2.log")"
[[ $(val recent) == kept.do ]] || fail "Open Recent did not open kept.do"
help=$(awk -F'\t' '$1 == "Help" {print $3}' "$out/home/mbg.txt")
[[ -n $help && -n $(val graph) ]] && (($(val graph) >= help)) || fail "the graph window ($(val graph)) cuts its bar off (Help ends at $help)"
finish
