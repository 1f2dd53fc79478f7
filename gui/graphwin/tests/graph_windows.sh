# talvo-gui draws graphs from a script on an X server (Xvfb, no window
# manager): the first graph opens "Graph" at the graph's shape and enters
# the Window menu behind a separator; a corner drag is fitted to the shape
# and the zoom button fixes the size; closing the only window empties the
# menu's graph section and the next graph is instance 1 again, at the frame
# graph windows keep; a live graph
# g1 is "Graph (g1)"; the toolbar's items wait for their parts, and its
# images are found along the ado path; discard closes the graph windows.
gui=$1 sysdir=$3 src=$4
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run
export TALVO_GUI_OUT=$out
expect() { grep -qxF -- "$2" "$out/$1" || { fail "$1 lacks: $2"; cat "$out/$1" >&2; }; }
# content FILE TITLE: "W H" of the window's content in a windows dump.
content() { awk -F'\t' -v t="$2" '$1 == t { print $3 }' "$out/$1"; }

cp "$src/tests/script/graph/fixtures/grglobal.class" "$out/"
cat >"$out/s.txt" <<'S'
gdi init 6 4 255 255 255
gdi linergb = 0 0 0
gdi penchange
gdi line 0 0 32000 21333
gdi end
@wait 300
@dump windows w1.txt
@dump menu graphs m1.txt
@resize graph: 900 400
@wait 500
@dump windows w2.txt
@dump graphs g2.txt
@action graph: performZoom:
@wait 500
@dump windows w3.txt
gdi init 4 4 255 255 255
gdi end
@wait 300
@dump windows w4.txt
@close graph:
@wait 300
@dump menu graphs m5.txt
@dump windows w5.txt
gdi init 6 4 255 255 255
gdi end
@dump graphs g6.txt
@close graph:
._Gr_Global = .grglobal.new
gdi init 6 4 255 255 255, live
gdi end
@wait 300
@dump windows w7.txt
@dump menu graphs m7.txt
@dump toolbar graph:g1 t7.txt
discard
@dump menu graphs m8.txt
@dump windows w8.txt
S
unset QT_QPA_PLATFORM
# The screen stays 1280x1024 whatever TALVO_TEST_SCREEN says: the zoom's
# size below is of that screen.
xvfb_screen 1280x1024x24
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt \
  timeout 120 "${xvfb_run[@]}" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") ||
  { cat "$out/gui.err"; fail "talvo-gui exit"; }

# The first graph: "Graph", 1.5 times as wide as high (within a pixel of
# the height), listed before the separator.
read -r w h <<<"$(content w1.txt Graph)"
[[ -n $w ]] && awk -v w="$w" -v h="$h" 'BEGIN { d = w - 1.5 * h; exit !(d <= 1.5 && d >= -1.5) }' ||
  fail "first window $w x $h is not 6:4"
expect m1.txt $'Graph\tenabled\t-\twindowAction:\t1'
[[ $(sed -n '3p;4p' "$out/m1.txt" | cut -f1 | tr '\n' '|') == "Graph|---|" ]] || fail "menu: $(cat "$out/m1.txt")"

# A corner drag to 900 x 400 is fitted by the height: 600 x 400, and the
# graph is drawn on that many pixels.
[[ $(content w2.txt Graph) == "600 400" ]] || fail "after the drag: $(content w2.txt Graph)"
expect g2.txt $'Graph\t\t1\t1\t600 400'
# The zoom button: the largest 6:4 size on the 1280 x 1024 screen, kept
# when a square graph is drawn into the window.
[[ $(content w3.txt Graph) == "1280 853" ]] || fail "after the zoom: $(content w3.txt Graph)"
[[ $(content w4.txt Graph) == "$(content w3.txt Graph)" ]] || fail "the zoomed window was resized: $(content w4.txt Graph)"

# Closing the only graph window: the menu is back to its three items.
[[ $(wc -l <"$out/m5.txt") == 3 ]] && ! grep -q -e '^---' -e windowAction "$out/m5.txt" || fail "menu after close: $(cat "$out/m5.txt")"
[[ -z $(content w5.txt Graph) ]] || fail "the window is still listed"
# The next window opens at the frame graph windows keep (the last one's,
# zoomed), at the graph's shape.
read -r w6 h6 < <(awk -F'\t' '$1 == "Graph" { print $5 }' "$out/g6.txt")
read -r w3 h3 <<<"$(content w3.txt Graph)"
[[ $(awk -F'\t' '$1 == "Graph" { print $3 }' "$out/g6.txt") == 1 ]] &&
  awk -v a="$w6" -v b="$w3" -v c="$h6" -v d="$h3" 'BEGIN { exit !(a - b <= 1 && b - a <= 1 && c - d <= 1 && d - c <= 1) }' ||
  fail "the next window: $(cat "$out/g6.txt"), not at $w3 x $h3"

# The live graph g1.
[[ -n $(content w7.txt "Graph (g1)") ]] || fail "no window Graph (g1): $(cat "$out/w7.txt")"
expect m7.txt $'Graph (g1)\tenabled\t-\twindowAction:\t3'
grep -q "^Edit Graph"$'\t'"Start Graph Editor"$'\tenabled\t' "$out/t7.txt" || fail "toolbar item not enabled: Edit Graph"
for item in "Record"$'\t'"Start Recording" "Play"$'\t'"Play Recording"; do
  grep -q "^$item"$'\tdisabled\t' "$out/t7.txt" || fail "toolbar item not disabled: $item"
done
for item in "Save"$'\t'"Save Graph" "Print"$'\t'"Print Graph" "Copy"$'\t'"Copy Graph"; do
  grep -q "^$item"$'\tenabled\t' "$out/t7.txt" || fail "toolbar item not enabled: $item"
done
for img in open24 save24 print24 copy24 renamegraph24 grapheditor24 objectbrowser24 deselect24 undo24 redo24 \
    record24 pause24 play24; do
  grep -q $'\t'"$img.png$" "$out/t7.txt" || fail "toolbar image $img not found"
done
# discard closes the graph windows.
[[ $(wc -l <"$out/m8.txt") == 3 ]] && ! grep -q "^Graph" "$out/w8.txt" || fail "after discard: $(cat "$out/m8.txt" "$out/w8.txt")"
grep -qF "r(" "$out/gui.txt" && fail "an error: $(grep -F 'r(' "$out/gui.txt")"
finish script.log gui.txt
