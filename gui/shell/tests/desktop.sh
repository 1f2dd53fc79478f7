# talvo-gui as a person meets it on a desktop: an X server with a window
# manager (openbox), driven only by real mouse clicks and keys (xdotool) at
# the places the program reports (@dump windows, @dump menubar) and the
# window manager shows (xwininfo), looked at in screenshots.
#
# A first start on a fresh home: the five windows, none covering another's
# title bar, no question about updates, a menu bar on Results, the
# toolbar's twelve buttons drawn, a tip over one. Then File > Open Recent,
# Help > Contents and the toolbar's Viewer button (Viewers of the contents),
# Window > Results, the Preferences window opened and confirmed
# with its OK button and with Return; commands typed in the Command window
# (c(linesize) at least 80, a regression whose lines are not cut); the wheel
# over Results and back at the end when a command is typed; help regress in
# a Viewer; a missing help file's question answered, then a click into the
# Command window and a command typed there; the Data Editor with a cell
# changed through its entry; the Do-file Editor; a print to a PDF file
# without a printer; the data saved, quit, and a start again with the same
# windows and the recent file.
#
# Screenshots (first-start, menu-file, regress, preferences, dataeditor,
# doedit) are kept in the folder desktop/ where the test runs.
. "$4/gui/kit/tests/desktop.inc"
needs_pil
shots=$PWD/desktop
rm -rf "$shots"
mkdir -p "$shots"
# The session: the steps below run inside the X server, each failure told
# on the session's error output (shown by finish) and counted.
cat >"$out/drive.sh" <<'D'
unset QT_QPA_PLATFORM TALVO_GUI_OUT DBUS_SESSION_BUS_ADDRESS
shots=$PWD/desktop
fails=0
# waitfor FILE [SECONDS]: until the file exists (false after the time).
waitfor() {
  local k
  for ((k = 0; k < ${2:-15} * 20; k++)); do
    [[ -e $out/$1 ]] && return 0
    sleep 0.05
  done
  return 1
}
# go N: the next steps of the program's script run (it waits for goN).
go() { touch "$out/go$1"; }
# win REGEX [SECONDS]: the id of the visible window whose name matches
# (waits 10 s, or as long as given).
win() {
  local id k
  for ((k = 0; k < ${2:-10} * 20; k++)); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}
# geom ID: "x y w h" of the window's client area on the screen.
geom() {
  [[ -n $1 ]] || { echo "0 0 0 0"; return 1; }
  timeout 5 xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}
# seen ID: a point "x y" of the window's client that no other window covers
# (the pointer there is over it), tried across its width; false for none.
seen() {
  local x y w h f under
  read -r x y w h < <(geom "$1")
  for f in 50 90 10 70 30; do
    xdotool mousemove $((x + w * f / 100)) $((y + h / 2))
    # The window under the pointer is the window manager's frame around
    # the client, or the client.
    under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
    if [[ $under == "$1" ]] || timeout 5 xwininfo -id "$under" -tree 2>/dev/null | grep -q "$(printf '0x%x ' "$1")"; then
      echo $((x + w * f / 100)) $((y + h / 2))
      return 0
    fi
  done
  return 1
}
gone() {  # gone REGEX: the window went within 10 s
  local k
  for ((k = 0; k < 200; k++)); do
    [[ -z $(xdotool search --onlyvisible --name "$1" 2>/dev/null) ]] && return 0
    sleep 0.05
  done
  return 1
}
# shot NAME: the screen, kept as desktop/NAME.png.
shot() { import -window root "$shots/$1.png"; }
# click X Y: a press and release of the left button there.
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.15; }
# menu FILE TITLE ID: the title of the menu bar (its place in FILE) clicked
# in the window ID.
menu() {
  local g x0 x1 y0 y1
  [[ -n $3 ]] || { fail "no window for the menu $2"; return 1; }
  read -r x0 x1 y0 y1 < <(awk -F'\t' -v t="$2" '$1 == t {print $2, $3, $4, $5}' "$out/$1")
  [[ -n $x0 ]] || { fail "no $2 in $1: $(cat "$out/$1")"; return 1; }
  read -r g < <(geom "$3")
  set -- $g
  click $(($1 + (x0 + x1) / 2)) $(($2 + (y0 + y1) / 2))
  sleep 0.2
}
keys() { xdotool key --delay 40 "$@"; sleep 0.1; }
# typed TEXT: a click into the Command window's text where it shows (the
# window brought forward with Control-1 when others cover it), the text and
# Return.
typed() {
  local p id
  id=$(win '^Command$') || { fail "no Command window for: $1"; return 1; }
  if ! p=$(seen "$id"); then
    keys ctrl+1
    p=$(seen "$id") || { fail "the Command window stays covered"; return 1; }
  fi
  click $p
  xdotool type --delay 4 "$1"
  keys Return
}
pic() {  # pic SCRIPT ARGS...: a Python check of the screenshots
  local code=$1
  shift
  /usr/bin/python3 -c "$code" "$@"
}

# The program's side: what it reports, step by step as the person goes on.
cat >"$out/steps.txt" <<'S'
@dump windows w1.txt
@dump menubar Results mb_results.txt
@await go1
@idle 30
@dump results r1.txt
@dump scroll Results s1.txt
@await go2
@dump scroll Results s2.txt
@await go3
@idle 30
@dump scroll Results s3.txt
@await go4
@idle 30
@dump windows w4.txt
@dump results r4.txt
@await go5
@idle 30
@dump results r5.txt
@dump windows w5.txt
@await never
S
start() {  # start STEPS: talvo-gui in the fresh home, its own folder
  (cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out XDG_CONFIG_HOME=$out/.config TALVO_GUI_SCRIPT=$out/$1 \
    timeout 120 "$gui" >"$out/gui.txt" 2>"$out/gui.err" &
   echo $! >"$out/gui.pid")
  guipid=$(cat "$out/gui.pid")  # for the session's end (stop_gui)
}
printf '* A do-file\nexuse orchards, clear\nsummarize harvest area\nregress harvest area trees workers\n' >"$out/demo.do"
start steps.txt
waitfor mb_results.txt 30 || { fail "no windows: $(cat "$out/gui.err")"; return 1; }
results=$(win '^Results') command=$(win '^Command$') || fail "no Results or Command window"
sleep 0.5
shot first-start

# --- the first start ---------------------------------------------------------------------
# Every window's frame (the client and the window manager's border around
# it) leaves the others' title bars free; no other window is up.
xwininfo -root -tree >"$out/tree1.txt"
pic '
import re, sys
wins = {}
for l in open(sys.argv[1]):
    m = re.search(r"\"(Toolbar|Review|Variables|Results[^\"]*|Command)\": \(\"talvo-gui\".*\)\s+(\d+)x(\d+)\+(\d+)\+(\d+)\s+\+(-?\d+)\+(-?\d+)", l)
    if m:
        n, w, h, rx, ry, ax, ay = m.group(1).split(" ")[0], *map(int, m.groups()[1:])
        wins[n] = (ax - rx, ay - ry, w + 2 * rx, h + ry + rx, ry)  # frame x, y, w, h; title height
bad = []
if sorted(wins) != ["Command", "Results", "Review", "Toolbar", "Variables"]:
    bad.append("windows: %s" % sorted(wins))
for a, (x, y, w, h, t) in wins.items():
    if y < 0 or x < 0 or x + w > int(sys.argv[2]) or y + h > int(sys.argv[3]):
        bad.append("%s off the screen: %s" % (a, wins[a]))
    for b, (bx, by, bw, bh, bt) in wins.items():
        if a != b and x < bx + bw and bx < x + w and y < by + bt and by < y + h:
            bad.append("%s covers the title bar of %s" % (a, b))
if bad:
    sys.exit("; ".join(bad))
' "$out/tree1.txt" "$screen_w" "$screen_h" || fail "first start: $?"
grep -q 'since you last checked for updates' "$out/tree1.txt" && fail "the first start asks about updates"
# The menu bar of Results, in its order.
[[ $(cut -f1 "$out/mb_results.txt" | paste -sd' ') == "File Edit Data Graphics Statistics User Tools Window Help" ]] ||
  fail "Results' menu bar: $(cut -f1 "$out/mb_results.txt" | paste -sd' ')"
# The toolbar's twelve buttons (32 pixels square, 4 apart, 2 from the top)
# each draw their picture.
read -r tx ty tw th < <(geom "$(win '^Toolbar$')")
pic '
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
x0, y0 = int(sys.argv[2]), int(sys.argv[3])
ground = im.getpixel((x0 + 2, y0 + 1))
blank = [k + 1 for k in range(12)
         if sum(1 for x in range(x0 + 4 + k * 36, x0 + 36 + k * 36) for y in range(y0 + 2, y0 + 34)
                if sum(abs(a - b) for a, b in zip(im.getpixel((x, y)), ground)) > 60) < 40]
if blank:
    sys.exit("blank buttons: %s" % blank)
' "$shots/first-start.png" "$tx" "$ty" || fail "toolbar: $?"
# The pointer resting on the fifth button (the Viewer's) brings up its tip.
tip() {
  local id k
  for ((k = 0; k < 40; k++)); do
    for id in $(xdotool search --onlyvisible --class talvo-gui 2>/dev/null); do
      xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && return 0
    done
    sleep 0.1
  done
  return 1
}
xdotool mousemove $((tx + 4 + 4 * 36 + 12)) $((ty + 16))
sleep 0.1
xdotool mousemove $((tx + 4 + 4 * 36 + 16)) $((ty + 18))
tip || fail "no tool tip over the toolbar's Viewer button"

# --- typed commands ---------------------------------------------------------------------------
typed 'display "linesize " c(linesize)'
typed 'exuse orchards, clear'
typed 'save mydata, replace'
typed 'display "> x"'
typed 'regress harvest area trees workers'
go 1
waitfor s1.txt || fail "no dump after the regression"
sleep 0.3
shot regress
ls=$(sed -n 's/^linesize \([0-9]*\)$/\1/p' "$out/r1.txt")
((ls >= 80)) || fail "c(linesize) $ls at the default size"
# No line of the regression wraps: none starts with "> " (as the dump holds
# them, and as the picture shows them: the first cell of each of its rows
# unlike the first cell of the row of "> x").
awk '/^\. regress/ {on = 1; next} on && /^\. / {on = 0} on && /^> / {print; bad = 1} END {exit bad}' "$out/r1.txt" ||
  fail "the regression's lines wrap"
read -r rx ry rw rh < <(geom "$results")
mbh=$(awk -F'\t' 'NR == 1 {print $5}' "$out/mb_results.txt")
pic '
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
held = open(sys.argv[2]).read().split("\n")[:-1]
scroll, top, lh, cw, lm = (float(v) for v in open(sys.argv[3]).read().split())
x0, y0 = int(sys.argv[4]), int(sys.argv[5]) + int(sys.argv[6])
first = int(scroll // lh)
ground = im.getpixel((x0 + 1, y0 + 1))
def cell(line):  # the ink of the first character cell of a held line
    r = line - first
    return [sum(abs(a - b) for a, b in zip(im.getpixel((x0 + int(lm) + dx, y0 + int(r * lh) + dy)), ground)) > 100
            for dx in range(int(cw)) for dy in range(int(lh))]
mark = max(k for k, l in enumerate(held) if l == "> x")
start = max(k for k, l in enumerate(held) if l.startswith(". regress"))
if mark < first:
    sys.exit("the mark is not in view")
want = cell(mark)
rows = [k for k in range(start + 1, len(held)) if k >= first and cell(k) == want]
if rows:
    sys.exit("rows starting with > in the picture: %s" % rows)
' "$shots/regress.png" "$out/r1.txt" "$out/s1.txt" "$rx" "$ry" "$mbh" || fail "the regression's picture: $?"

# The wheel over Results: three notches up show nine earlier lines (all
# there are, on a screen where Results holds all but fewer); a typed
# command brings the end back.
xdotool mousemove $((rx + rw / 2)) $((ry + rh / 2))
for _ in 1 2 3; do xdotool click 4; sleep 0.05; done
sleep 0.3
go 2
waitfor s2.txt || fail "no dump after the wheel"
read -r sc1 max1 lh _ < "$out/s1.txt"
read -r sc2 max2 _ < "$out/s2.txt"
awk -v a="$sc2" -v b="$max2" -v l="$lh" 'BEGIN {m = 9 * l < b ? 9 * l : b; exit !(b - a >= m - 0.5)}' ||
  fail "the wheel moved the view from $sc1 to $sc2 (largest $max2, lines of $lh)"
typed 'display "back at the end"'
go 3
waitfor s3.txt || fail "no dump after the command"
read -r sc3 max3 _ < "$out/s3.txt"
[[ $sc3 == "$max3" ]] || fail "a typed command left the view at $sc3 of $max3"

# --- the menus ---------------------------------------------------------------------------------
# File > Open Recent > the dataset saved: its use typed.
menu mb_results.txt File "$results"
keys Down Down Right
shot menu-file
keys Return
sleep 0.5
# Help > Contents: a Viewer.
menu mb_results.txt Help "$results"
keys Down Return
win '^Viewer \(#[0-9]+\) \[Help Contents\]' >/dev/null || fail "Help > Contents brought no Viewer"
# Window > Results: Results is the active window again.
menu mb_results.txt Window "$(win '^Viewer')"
keys Down Down Return
sleep 0.3
[[ $(xdotool getactivewindow getwindowname) == Results* ]] || fail "Window > Results left $(xdotool getactivewindow getwindowname) active"
# The toolbar's Viewer button: another Viewer with the contents.
click $((tx + 4 + 4 * 36 + 16)) $((ty + 18))
for ((k = 0; k < 100; k++)); do
  (($(xdotool search --onlyvisible --name '^Viewer \(#[0-9]+\) \[Help Contents\]' | wc -l) == 2)) && break
  sleep 0.05
done
((k < 100)) || fail "the toolbar's Viewer button brought no second Viewer of the contents"
# The Preferences window (Control and comma), its OK button; again, Return.
keys ctrl+comma
prefs=$(win '^Preferences - General$') || fail "no Preferences window"
sleep 0.3
shot preferences
read -r px py pw ph < <(geom "$prefs")
click $((px + pw - 62)) $((py + ph - 26))
gone '^Preferences - General$' || fail "OK left the Preferences window open"
keys ctrl+comma
win '^Preferences - General$' >/dev/null || fail "no Preferences window the second time"
keys Return
gone '^Preferences - General$' || fail "Return left the Preferences window open"

# --- help in a Viewer; focus after a question -----------------------------------------------
typed 'help regress'
win '^Viewer \(#[0-9]+\) \[help regress\]' >/dev/null || fail "help regress brought no Viewer"
typed 'help nosuchtopic'
if q=$(win 'was not found'); then
  keys Escape
  gone 'was not found' || fail "the help question stayed"
else
  fail "no question for a missing help file"
fi
typed 'display "typed after the question"'
# A print of Results without a printer: the panel's PDF file.
win '^Results' >/dev/null && xdotool windowactivate --sync "$results" 2>/dev/null
keys ctrl+p
if p=$(win '^Print$'); then
  keys Return
  gone '^Print$' || fail "the print panel stayed"
else
  fail "no print panel"
fi
go 4
waitfor r4.txt || fail "no dump after the Viewers"
grep -q '^\. use .*mydata\.dta' "$out/r4.txt" || fail "Open Recent typed no use: $(grep '^\. ' "$out/r4.txt" | tail -5)"
grep -qx 'typed after the question' "$out/r4.txt" || fail "the command after the question did not reach the Command window"
for _ in $(seq 40); do [[ -s $out/Results.pdf ]] && break; sleep 0.1; done
[[ -s $out/Results.pdf ]] || fail "no PDF of Results: $(ls "$out")"

# --- the editors ------------------------------------------------------------------------------
# The Data Editor: the first observation's trees (the seventh column)
# typed into the entry; the window closed, the changes accepted.
typed 'edit'
de=$(win '^Data Editor$') || fail "no Data Editor"
sleep 0.5
keys Right Right Right Right Right Right
xdotool type --delay 20 '99'
keys Return
sleep 0.3
shot dataeditor
xdotool windowactivate --sync "$de" 2>/dev/null
keys alt+F4
if win 'accept the changes' 3 >/dev/null 2>&1; then keys Return; fi
gone '^Data Editor$' || fail "the Data Editor stayed"
# The Do-file Editor with a do-file.
typed 'doedit demo.do'
doc=$(win '^demo\.do') || fail "no Do-file Editor"
sleep 0.3
shot doedit
xdotool windowactivate --sync "$doc" 2>/dev/null
keys alt+F4
gone '^demo\.do' || fail "the Do-file Editor stayed"
# Saved: File > Save (Control-S) over the file it came from.
xdotool windowactivate --sync "$results" 2>/dev/null
keys ctrl+s
if win 'Overwrite existing file' 3 >/dev/null 2>&1; then keys Return; fi
typed 'display "trees " trees[1]'
go 5
waitfor w5.txt || fail "no dump after the editors"
grep -qx 'trees 99' "$out/r5.txt" || fail "the cell: $(grep '^trees' "$out/r5.txt")"
grep -q '^\. save .*mydata\.dta.*replace' "$out/r5.txt" || fail "File > Save typed no save: $(grep '^\. ' "$out/r5.txt" | tail -4)"
xwininfo -root -tree >"$out/tree5.txt"

# --- quit, and a start again -------------------------------------------------------------------
keys ctrl+q
for _ in $(seq 100); do kill -0 "$(cat "$out/gui.pid")" 2>/dev/null || break; sleep 0.1; done
kill -0 "$(cat "$out/gui.pid")" 2>/dev/null && fail "Quit left the program running"
cat >"$out/steps2.txt" <<'S'
@dump windows w6.txt
@dump menubar Results mb2.txt
@await go6
@idle 30
@dump results r6.txt
@await never
S
rm -f "$out"/go*
start steps2.txt
waitfor mb2.txt 30 || fail "no windows the second time"
results=$(win '^Results')
sleep 0.5
xwininfo -root -tree >"$out/tree6.txt"
# The windows where they were.
for t in Toolbar Review Variables Command; do
  a=$(grep -o "\"$t\": (\"talvo-gui\".*" "$out/tree5.txt" | awk '{print $(NF-1), $NF}')
  b=$(grep -o "\"$t\": (\"talvo-gui\".*" "$out/tree6.txt" | awk '{print $(NF-1), $NF}')
  [[ -n $a && $a == "$b" ]] || fail "$t moved: $a, then $b"
done
menu mb2.txt File "$results"
keys Down Down Right Return
sleep 0.5
typed 'display "trees " trees[1]'
go 6
waitfor r6.txt || fail "no dump the second time"
grep -qx 'trees 99' "$out/r6.txt" || fail "the recent file reopened: $(grep -E '^(trees|\. use)' "$out/r6.txt")"
keys ctrl+q
for _ in $(seq 100); do kill -0 "$(cat "$out/gui.pid")" 2>/dev/null || break; sleep 0.1; done
((fails == 0)) || { echo "--- screenshots in $shots"; cat "$out/gui.err" | grep -v XDG_RUNTIME | head -20; } >&2
return $((fails > 0))
D
desktop_session || fail "the session: exit $?"
finish
