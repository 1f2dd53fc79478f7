# The Graph Editor on a 1280-pixel screen, under Xvfb: the editor's larger
# window stays on the screen; the object browser's drawer opens with the
# editor while the preference "Graph"/"showBrowser" is set, on the side of
# the window that has room (the left here); the browser button closes it,
# opens it again and closes it, the preference keeping the last (0).
source "$4/gui/graphwin/tests/ge_lib.inc"
xvfb_screen 1280x1024x24
cat >"$out/s.txt" <<S
$(ge_g1)
$(ge_edit)
@wait 500
@dump windows w1.txt
@tool graph:g1 Show Graph Browser
@wait 300
@dump windows w2.txt
@tool graph:g1 Show Graph Browser
@wait 300
@dump windows w3.txt
@tool graph:g1 Show Graph Browser
@wait 300
S
prefs="$out/.config/Talvo 10 Preferences/Default Preferences"
run_ge s.txt env
cd "$out"
show=(w1.txt w2.txt w3.txt gui.err)
# frame FILE TITLE: "x y w h" of the window's frame.
frame() { awk -F'\t' -v t="$2" '$1 == t {print $2}' "$1"; }
on_screen() {  # on_screen FILE TITLE
  local x y w h
  read -r x y w h <<<"$(frame "$1" "$2")"
  [[ -n $x ]] || { fail "$1: no window $2"; return; }
  ((x >= 0 && x + w <= 1280 && y >= 0 && y + h <= 1024)) || fail "$1: $2 off the screen: $x $y $w $h"
}
on_screen w1.txt "Graph Editor (g1)"
on_screen w1.txt "Graph Editor (g1):drawer"
read -r ex _ <<<"$(frame w1.txt "Graph Editor (g1)")"
read -r dx _ dw _ <<<"$(frame w1.txt "Graph Editor (g1):drawer")"
[[ -n $dx ]] && ((dx + dw <= ex)) || fail "the drawer is not at the editor's left: $dx + $dw, editor at $ex"
[[ -z $(frame w2.txt "Graph Editor (g1):drawer") ]] || fail "the browser button left the drawer open"
[[ -n $(frame w3.txt "Graph Editor (g1):drawer") ]] || fail "the browser button did not open the drawer again"
# The preference follows the button.
grep -qx 'Graph showBrowser 0' "$prefs" || fail "showBrowser after closing: $(grep showBrowser "$prefs")"
finish
