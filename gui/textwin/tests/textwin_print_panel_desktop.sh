# The print panel on a 1024x768 screen under a window manager (openbox),
# opened as a person does (Control-P in Results) and grown with its
# "Options >>" button (Alt-O): the whole panel, its Print and Cancel
# buttons at its foot, stays on the screen; its accessory tab scrolls
# where the screen is too short for it. A screenshot is kept in
# print_panel/ where the test runs.
. "$4/gui/kit/tests/desktop.inc"
shots=$PWD/print_panel
rm -rf "$shots"
mkdir -p "$shots"
xvfb_screen 1024x768x24
screen_w=1024 screen_h=768
: >"$out/steps.txt"
cat >"$out/drive.sh" <<'D'
start_gui "$out/steps.txt" || fail "no Results window"
sleep 1
id=$(win_id 'Results.*') || fail "no Results"
xdotool windowactivate --sync "$id" 2>/dev/null
sleep 0.3
xdotool key ctrl+p
panel=$(win_id Print) || fail "Control-P opened no print panel"
sleep 0.5
xdotool key alt+o
sleep 1.5
# A loaded window manager may frame the panel late: its frame first.
for _ in $(seq 50); do [[ $(frame_extents "$panel") =~ ^[0-9] ]] && break; sleep 0.2; done
settled_geom "$panel" >/dev/null
xwininfo -id "$panel" -frame >"$out/panel.txt"
frame_extents "$panel" >"$out/extents.txt"
client_geom "$panel" >"$out/client.txt"
shot panel.png
xdotool key Escape
sleep 0.5
quit_gui || fail "the program did not end"
D
desktop_session || fail "the session: exit $?"
cp "$out/panel.png" "$shots/" 2>/dev/null
read -r x y w h <"$out/client.txt"
read -r left right top bottom <"$out/extents.txt"
[[ -n $x && -n $top ]] || fail "no print panel measured: $(cat "$out/client.txt" "$out/extents.txt")"
# The panel grew (its options shown), and its frame is on the screen.
((h > 300)) || fail "the panel did not grow with Options: ${w}x$h"
((x - left >= 0 && y - top >= 0 && x + w + right <= 1024 && y + h + bottom <= 768)) ||
  fail "the print panel runs off the screen: client $x $y ${w}x$h, frame $left $right $top $bottom"
finish
