# The Data Editor as a person meets it on a desktop (Xvfb, openbox, the
# mouse and keys of xdotool, screenshots): the strip between the buttons and
# the grid is the window's own ground, not left unpainted; the cell entry is
# drawn as a field reaching the window's right edge after the window is
# widened, and its label names the cell; a double click opens the Variable
# Properties panel on the screen beside the editor, its top at the
# editor's, and a drag of its title bar moves it.
. "$4/gui/kit/tests/desktop.inc"
cat >"$out/home/s.txt" <<'S'
set obs 5
gen age = _n*10
gen str60 name = "a string value long enough to need a wide entry field"
@dump menubar Results mb.txt
edit
S
cat >"$out/drive.sh" <<'D'
start_gui "$home/s.txt"
ed=$(win_id "Data Editor") || { echo "no editor" >"$out/found.txt"; exit 1; }
sleep 0.8
xdotool windowsize "$ed" 820 450
sleep 1
read -r ex ey ew eh <<<"$(client_geom "$ed")"
# The window's own area below its menu bar (the program's one menu bar of
# every window, as it reports it for Results: the editor holds the script).
wait_for "$home/mb.txt" || { echo "no menu bar report" >"$out/found.txt"; exit 1; }
ty=$((ey + $(foot_of mb.txt)))
# Select the string cell of the first row: its value goes to the entry.
click_at $((ex + 300)) $((ty + 96))
sleep 0.5
shot de.png
read -r el er et eb <<<"$(frame_extents "$ed")"
{
  echo "editor $ex $ey $ew $eh $el $er $et $eb"
  # Under the menu bar: between the button row (4..28) and the entry
  # (34..58) at the right end.
  echo "strip $(grey_of de.png $((ex + ew - 6)) $((ty + 29)) 4 4)"
  # The entry's field near the window's right edge, and the label's ink.
  echo "field $(pixel de.png $((ex + ew - 8)) $((ty + 38)))"
} >"$out/found.txt"
# A double click on a cell of the first column: the properties panel.
click_at $((ex + 140)) $((ty + 96)) 2
p=$(win_id "Variable Properties") || { echo "no panel" >>"$out/found.txt"; exit 1; }
sleep 0.8
read -r px py pw ph <<<"$(client_geom "$p")"
read -r pl pr pt pb <<<"$(frame_extents "$p")"
echo "panel $px $py $pw $ph $pl $pr $pt $pb" >>"$out/found.txt"
shot panel.png
# Its title bar dragged 60 to the left and 90 down.
xdotool mousemove --sync $((px + pw / 2)) $((py - pt / 2)) mousedown 1
sleep 0.3
xdotool mousemove_relative --sync -- -10 10
sleep 0.2
xdotool mousemove_relative --sync -- -50 80
sleep 0.3
xdotool mouseup 1
sleep 0.6
read -r qx qy _ _ <<<"$(client_geom "$p")"
echo "moved $qx $qy" >>"$out/found.txt"
# The editor waits for its close; the program is ended as it is.
kill "$guipid"
D
desktop_session || fail "session exit $?"
read -r _ ex ey ew eh el er et eb < <(grep '^editor ' "$out/found.txt")
read -r _ strip < <(grep '^strip ' "$out/found.txt")
read -r _ fr fg fb < <(grep '^field ' "$out/found.txt")
read -r _ px py pw ph pl pr pt pb < <(grep '^panel ' "$out/found.txt")
read -r _ qx qy < <(grep '^moved ' "$out/found.txt")
[[ -n $ew && -n $strip ]] || { fail "no editor"; finish; }
# The window's ground (the toolkit's light grey), never black.
((strip > 150)) || fail "the strip under the buttons is not painted: grey $strip"
# A field's white base beside the window's right edge.
((fr >= 250 && fg >= 250 && fb >= 250)) || fail "no entry field at the right edge: $fr $fg $fb"
if [[ -z $pw ]]; then
  fail "no Variable Properties panel"
else
  # On the screen, beside the editor (frames do not overlap), tops level.
  fl=$((px - pl)) fright=$((px + pw + pr)) ftop=$((py - pt))
  ((fl >= 0 && fright <= screen_w && ftop >= 0 && py + ph + pb <= screen_h)) || fail "the panel is off the screen: $px $py $pw $ph"
  ((fright <= ex - el || fl >= ex + ew + er)) || fail "the panel covers the editor: $px ($pw) against $ex ($ew)"
  ((ftop - (ey - et) <= 2 && (ey - et) - ftop <= 2)) || fail "the panel's top $ftop is not the editor's $((ey - et))"
  # The drag moved it with the pointer.
  ((qx - px <= -58 && qx - px >= -62 && qy - py >= 88 && qy - py <= 92)) || fail "the title-bar drag moved the panel to $qx $qy from $px $py"
fi
finish
