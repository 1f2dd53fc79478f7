# Zoom of a text window (the performZoom: action; a maximise asked of the
# window manager does the same): the zoomed Results window reaches the top
# of the screen, trimmed to whole rows, unless the main toolbar window lies
# across the strip under the screen's top-left corner: then it ends below
# the toolbar. A second zoom gives back the frame the user had.
. "$(dirname "$0")/shell_lib.inc"
prefs="$out/.config/Talvo 10 Preferences/Default Preferences"
mkdir -p "$(dirname "$prefs")"
cat >"$out/s.txt" <<'S'
@dump windows a.txt
@action Results performZoom:
@wait 100
@dump windows b.txt
@action Results performZoom:
@wait 100
@dump windows c.txt
S
# frame WINDOW FILE: its frame "x y w h".
frame() { awk -F'\t' -v w="$1" '$1 == w { print $2 }' "$out/$2"; }
# zoom X Y: a run with the toolbar saved at (X, Y); the zoomed Results
# frame in x y w h, the toolbar's in tx ty tw th.
zoom() {
  rm -f "$prefs"
  printf 'Toolbar x %s\nToolbar y %s\n' "$1" "$2" >"$prefs"
  run_gui stdout.txt -q || fail "exit $?"
  read -r tx ty tw th <<<"$(frame Toolbar a.txt)"
  read -r x y w h <<<"$(frame Results b.txt)"
  [[ -n $ty && -n $h ]] || fail "no frames: $(cat "$out/a.txt" "$out/b.txt")"
  [[ $(frame Results c.txt) == "$(frame Results a.txt)" ]] ||
    fail "the second zoom left $(frame Results c.txt), not $(frame Results a.txt)"
}
# The toolbar away from the corner: up to the screen's top.
zoom 300 100
screen_top=$((y + h))
((x <= 1 && y < 40 && screen_top > 400)) || fail "zoomed Results $x $y $w $h (toolbar at $tx $ty)"
# The toolbar at the top-left corner: below it.
zoom 0 $((screen_top - th))
top=$((y + h))
((ty < screen_top && top <= ty && top > ty - 40 && x <= 1)) ||
  fail "zoomed Results $x $y $w $h against the toolbar at $tx $ty $tw $th (screen top $screen_top)"
finish
