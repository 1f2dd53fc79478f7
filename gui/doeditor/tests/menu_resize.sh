# The editor's contextual menu (a right click in the text): the text view's
# items, Find and Tools submenus and Print, validated by the text; its Cut,
# Copy and Paste through the pasteboard, undoable. Resizing the window
# keeps whole columns and lines and shows "columns x rows" in the status
# bubble; closed with the bubble up, the next window comes back on the
# screen.
. "$(dirname "$0")/doedit_lib.inc"
export TALVO_GUI_CLOCK=step
printf 'alpha\nbeta\n' >"$out/m.do"
cat >"$out/s.txt" <<S
doedit
@click doedit:Untitled 40 40 right
@dump popup p0.txt
@close doedit:Untitled
doedit m
@click doedit:m.do 40 40 right
@dump popup p1.txt
@selrange doedit:m.do 0 5
@click doedit:m.do 40 40 right
@choose Copy
@selrange doedit:m.do 11 0
@click doedit:m.do 40 40 right
@choose Paste
@dump doedit doedit:m.do d1.txt
@selrange doedit:m.do 6 4
@click doedit:m.do 40 40 right
@choose Cut
@dump doedit doedit:m.do d2.txt
@dump clipboard c2.txt
@action doedit:m.do undo:
@dump doedit doedit:m.do d3.txt
@click doedit:m.do 40 40 right
@choose Tools/Do
@resize doedit:m.do 503 317
@dump bubble b1.txt
@dump frame doedit:m.do f1.txt
S
run_gui o.txt -q || fail "talvo-gui exit $?"
# Items: title, state, -, selector, tag; separators as ---.
items() { cut -f1,2 "$out/$1" | paste -sd'|'; }
want='Cut	disabled|Copy	disabled|Paste	disabled|---|Select All	disabled|Select Line	disabled|Delete Line	disabled|Shift Left	disabled|Shift Right	disabled|---|Find	enabled|  Find...	disabled|  Find Next	disabled|  Use Selection for Find	disabled|---|Tools	enabled|  Do	disabled|  Do to Bottom	disabled|  Run	disabled|  Preview File in Viewer	disabled|---|Print...	disabled'
[[ $(items p0.txt) == "$want" ]] || fail "the menu of an empty document: $(items p0.txt)"
grep -q $'^Select Line\tenabled' "$out/p1.txt" && grep -q $'^  Do\tenabled' "$out/p1.txt" &&
  grep -q $'^Print...\tenabled' "$out/p1.txt" || fail "the menu of a document with text: $(cat "$out/p1.txt")"
# The text (a line per line of text after the first line of the dump).
text() { sed -n '2,$p' "$out/$1" | cut -f1 | paste -sd'|'; }
[[ $(text d1.txt) == "alpha|beta|alpha" ]] || fail "copy and paste: $(text d1.txt)"
[[ $(text d2.txt) == "alpha||alpha" ]] || fail "cut: $(text d2.txt)"
[[ $(cat "$out/c2.txt") == "beta" ]] || fail "the cut text on the pasteboard: $(cat "$out/c2.txt")"
[[ $(text d3.txt) == "alpha|beta|alpha" ]] || fail "undo of the cut: $(text d3.txt)"
# The size text of the resized window.
IFS=$'\t' read -r _ size _ <"$out/b1.txt"
[[ $size =~ ^[0-9]+\ x\ [0-9]+$ ]] || fail "no size in the bubble: $(cat "$out/b1.txt")"

# On the real clock: a window sized taller than the screen (offscreen:
# 800 x 800) stays so, and closed while its size bubble shows, the bubble
# hides after it without harm; the next one opened takes its frame kept
# to the screen: its left edge and width, the screen's height.
cat >"$out/s.txt" <<S
doedit
@resize doedit:Untitled 700 3000
@dump windows t1.txt
@close doedit:Untitled
@wait 100
doedit
@dump windows t2.txt
S
(unset TALVO_GUI_CLOCK && run_gui o2.txt -q) || fail "talvo-gui exit $? (tall)"
IFS=$'\t' read -r _ tall _ < <(grep '^Untitled	' "$out/t1.txt")
IFS=$'\t' read -r _ next _ < <(grep '^Untitled 2	' "$out/t2.txt")
read -r x _ w h <<<"$tall"
((${h%.*} > 800)) || fail "the window sized taller than the screen: $tall"
[[ $next == "$x 0 $w 800" ]] || fail "the next window at $next, not $x 0 $w 800"
finish
