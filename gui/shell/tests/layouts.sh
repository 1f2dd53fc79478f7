# The first start's layout on screens of four sizes, as a person meets it
# under a window manager (openbox): the five windows on the screen, none
# covering another's title bar; two Viewers opened one after the other
# leave the Command window's title bar free; Results made larger with
# Control-plus twice (real keys) and Control-equal (the same key without
# Shift) still leaves it free; the Variables window's Label column takes
# the room the window has. Screenshots are kept in layouts/ where the test
# runs.
. "$4/gui/kit/tests/desktop.inc"
needs_pil
shots=$PWD/layouts
rm -rf "$shots"
mkdir -p "$shots"

cat >"$out/steps.txt" <<'S'
@dump columns Variables cols.txt
@await go1
view help summarize
view help regress##|_new
@wait 800
@dump windows w2.txt
S
cat >"$out/drive.sh" <<'D'
size=${screen_w}x$screen_h
rm -rf "$home"
mkdir -p "$home"
start_gui "$out/steps.txt" || fail "$size: no Results window"
sleep 1.5
xwininfo -root -tree >"$out/tree1-$size.txt"
shot "first-$size.png"
touch "$home/go1"
wait_for "$home/w2.txt" 20 || fail "$size: no Viewers"
sleep 1
xwininfo -root -tree >"$out/tree2-$size.txt"
shot "viewers-$size.png"
id=$(win_id 'Results.*') || fail "$size: no Results"
xdotool windowactivate --sync "$id" 2>/dev/null
sleep 0.3
xdotool key ctrl+plus
sleep 0.4
xdotool key ctrl+plus
sleep 0.4
xdotool key ctrl+equal
sleep 1
xwininfo -root -tree >"$out/tree3-$size.txt"
shot "bigger-$size.png"
cp "$home/cols.txt" "$out/cols-$size.txt" 2>/dev/null
quit_gui || fail "$size: the program did not end"
D

# frames TREE: each window's frame "name x y w h title" (the client and
# the window manager's border and title bar around it), from xwininfo.
frames() {
  /usr/bin/python3 - "$1" <<'P'
import re, sys
for l in open(sys.argv[1]):
    m = re.search(r'"(Toolbar|Review|Variables|Results[^"]*|Command|Viewer[^"]*)": \("talvo-gui".*\)\s+(\d+)x(\d+)\+(\d+)\+(\d+)\s+\+(-?\d+)\+(-?\d+)', l)
    if m:
        n = m.group(1).split(" ")[0]
        w, h, rx, ry, ax, ay = map(int, m.groups()[1:])
        print(n, ax - rx, ay - ry, w + 2 * rx, h + ry + rx, ry)
P
}
# covers TREE WHO WHOM...: the windows named WHO (a prefix) that cover the
# title bar of a window named WHOM, one line each ("" when none).
covers() {
  local tree=$1 who=$2
  shift 2
  frames "$tree" | /usr/bin/python3 -c '
import sys
who, whom = sys.argv[1], sys.argv[2:]
wins = [l.split() for l in sys.stdin]
for a in wins:
    if not a[0].startswith(who):
        continue
    x, y, w, h = map(int, a[1:5])
    for b in wins:
        if b is a or b[0] not in whom:
            continue
        bx, by, bw, bh, bt = map(int, b[1:6])
        if x < bx + bw and bx < x + w and y < by + bt and by < y + h:
            print("%s covers the title bar of %s" % (a[0], b[0]))
' "$who" "$@"
}

for size in 1024x768 1280x800 1600x1000 1920x1080; do
  xvfb_screen "${size}x24"
  IFS=x read -r screen_w screen_h <<<"$size"
  desktop_session || fail "$size: the session: exit $?"
  cp "$out"/*-"$size".png "$shots/" 2>/dev/null
  all="Toolbar Review Variables Results Command"
  [[ $(frames "$out/tree1-$size.txt" | cut -d' ' -f1 | sort | paste -sd' ') == "Command Results Review Toolbar Variables" ]] ||
    fail "$size: the first start's windows: $(frames "$out/tree1-$size.txt" | cut -d' ' -f1 | paste -sd' ')"
  bad=$(covers "$out/tree1-$size.txt" "" $all)
  [[ -z $bad ]] || fail "$size, first start: $bad"
  frames "$out/tree1-$size.txt" | while read -r n x y w h _; do
    ((x >= 0 && y >= 0 && x + w <= screen_w && y + h <= screen_h)) || echo "$n"
  done >"$out/off-$size.txt"
  [[ ! -s $out/off-$size.txt ]] || fail "$size: off the screen: $(paste -sd' ' "$out/off-$size.txt")"
  (($(frames "$out/tree2-$size.txt" | grep -c '^Viewer') == 2)) || fail "$size: not two Viewers"
  bad=$(covers "$out/tree2-$size.txt" Viewer Command)
  [[ -z $bad ]] || fail "$size, two Viewers: $bad"
  bad=$(covers "$out/tree3-$size.txt" Results Command)
  [[ -z $bad ]] || fail "$size, Results made larger: $bad"
  # The Label column takes the room the others leave (its declared 56 at
  # the least): beside Name and Type at their widths and Format at its
  # least (40), all of the table's width but its border and scroller.
  col() { awk -v c="$1" '$1 == c {print $2}' "$out/cols-$size.txt"; }
  lab=$(col label) name=$(col name) type=$(col type)
  content=$(awk '$1 == "rows" {print $6}' "$out/cols-$size.txt")
  [[ -n $lab && -n $content ]] || fail "$size: no columns: $(cat "$out/cols-$size.txt")"
  ((lab >= 56 && lab >= content - name - type - 40 - 30)) ||
    fail "$size: the Variables columns: $(paste -sd' ' "$out/cols-$size.txt")"
done
finish
