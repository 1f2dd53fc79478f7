# View services and windows that follow others: a contextual menu by right
# click (dumped, chosen, none where the view offers none), cursor rectangles,
# tracking areas, a scroll view whose scrolls are adjusted, live resize with
# its constraint and end notice, a drawer and a child window moving with
# their window, animations on the step clock, and the tool strip's arrows.
. "$(dirname "$0")/probe_lib.inc"
TALVO_GUI_CLOCK=step run_probe <<'S'
@window V 100 100 400 300
@context V
@click V 100 120 right
@dump popup p.txt
@choose Copy
@choose Paste
@click V 10 10 right
@cursor V 0 0 50 50 crosshair
@move V 10 10
@cursor V
@move V 100 100
@cursor V
@track V 100 0 50 50 moves
@track V 0 0 200 200
@move V 10 10
@move V 120 10
@move V 130 20
@move V 300 100
@scrollview V 1000 1000 15
@scrollto V 0 100
@reveal V 0 500 10 10
@liveresize V 250
@resize V 200 150
@dump windows r1.txt
@resize V 300 160
@clock 100
@resize V 320 170
@clock 300
@dump windows r2.txt
@moveto V 100 100
@clock 300
@window P 100 100 300 200
@window C 50 50 100 100
@drawer P right 80
@drawer P open
@child C P
@dump windows d1.txt
@moveto P 150 120
@dump windows d2.txt
@drawer P close
@dump windows d3.txt
@window A 100 100 200 100
@animate A 100 100 400 300 0.5
@clock 250
@dump windows a1.txt
@clock 300
@dump windows a2.txt
@window S 100 100 400 300
@strip S 6 60 200
@dump strip S s0.txt
@arrow S right
@clock 100
@dump strip S s1.txt
@clock 300
@dump strip S s2.txt
@arrow S right
@clock 400
@arrow S right
@clock 400
@arrow S right
@clock 400
@arrow S right
@clock 400
@dump strip S s3.txt
@arrow S left
@clock 400
@dump strip S s4.txt
@window H 100 100 400 300
@strip H 6 60 200
@down H 200 85
@clock 1000
@dump strip H h1.txt
@clock 2000
@up H 200 85
@clock 100
@dump strip H h.txt
S
log() { grep -E "$1" "$out/probe.log" | tr '\n' '|'; }
# The contextual menu: asked at the point (y up), shown there, validated.
expect script.log "popup Context at 100 120"
printf 'Cut\tenabled\t-\tcut:\t1\nCopy\tdisabled\t-\tcopy:\t2\n---\nPaste\tenabled\t-\tpaste:\t3\n' | diff - "$out/p.txt" >&2 ||
  fail "popup dump"
expect script.log "choose Copy: disabled"
[[ $(log '^(menu for|action)') == "menu for 100 120|action Paste|menu for 10 10|" ]] || fail "context: $(log '^(menu for|action)')"
[[ $(grep -c '^popup' "$out/script.log") == 1 ]] || fail "a menu where the view has none"
[[ $(log '^cursor') == "cursor crosshair|cursor arrow|" ]] || fail "cursors: $(log '^cursor')"
[[ $(log '^(enter|exit|moved)') == "enter 2|enter 1|moved 1 130 20|exit 1|exit 2|" ]] || fail "tracking: $(log '^(enter|exit|moved)')"
# Scrolls go through the adjustment: y on multiples of 15, the rectangle shown.
read -r _ x1 y1 _ _ < <(grep '^visible' "$out/probe.log" | head -1)
read -r _ x2 y2 w2 h2 < <(grep '^visible' "$out/probe.log" | tail -1)
[[ $x1/$y1 == 0/90 ]] || fail "scroll to 0 100: $x1 $y1"
((y2 % 15 == 0 && y2 <= 500 && y2 + h2 >= 500)) || fail "reveal: $y2 $h2"
# Live resize: one start, widths below 250 refused, the end after 0.25 s of
# quiet; a frame set by the program is no live resize.
[[ $(log '^live') == "live start|live end|" ]] || fail "live resize: $(log '^live')"
[[ $(grep '^V' "$out/r1.txt" | cut -f3) == "250 150" ]] || fail "constrained: $(cat "$out/r1.txt")"
[[ $(grep '^V' "$out/r2.txt" | cut -f3) == "320 170" ]] || fail "resized: $(cat "$out/r2.txt")"
# The drawer opens beside the right edge; it and the child window follow
# their window; closed, the drawer is gone.
content() { awk -F'\t' -v t="$2" '$1 == t { print $3 }' "$out/$1"; }
origin() { awk -F'\t' -v t="$2" '$1 == t { split($2, a, " "); print a[1], a[2] }' "$out/$1"; }
[[ $(content d1.txt P:drawer) == "80 200" ]] || fail "drawer size: $(cat "$out/d1.txt")"
read -r px py < <(origin d1.txt P)
read -r dx dy < <(origin d1.txt P:drawer)
read -r cx cy < <(origin d1.txt C)
read -r px2 py2 < <(origin d2.txt P)
read -r dx2 dy2 < <(origin d2.txt P:drawer)
read -r cx2 cy2 < <(origin d2.txt C)
((px2 - px == 50 && py2 - py == 20)) || fail "window moved: $px $py -> $px2 $py2"
((dx2 - dx == 50 && dy2 - dy == 20)) || fail "drawer followed: $dx $dy -> $dx2 $dy2"
((cx2 - cx == 50 && cy2 - cy == 20)) || fail "child followed: $cx $cy -> $cx2 $cy2"
grep -q '^P:drawer' "$out/d3.txt" && fail "closed drawer shown"
# Halfway at 0.25 s, done at 0.5 s.
[[ $(content a1.txt A) == "300 200" ]] || fail "animation halfway: $(cat "$out/a1.txt")"
[[ $(content a2.txt A) == "400 300" ]] || fail "animation end: $(cat "$out/a2.txt")"
[[ $(log '^anim') == "animating yes|animation done|" ]] || fail "animation: $(log '^anim')"
# The strip: 6 tools of 60 in a view of 166 between the arrows. One arrow
# scrolls to show the tool cut off at the right in 0.3 s, in steps.
printf 'visible 0 166\narrows yes\nleft off\nright on\nscrolling no\n' | diff - "$out/s0.txt" >&2 || fail "strip at first"
read -r _ a1 _ < <(head -1 "$out/s1.txt")
awk -v a="$a1" 'BEGIN { exit !(a > 0 && a < 14) }' || fail "strip after 0.1 s: $a1"
grep -qx 'scrolling yes' "$out/s1.txt" || fail "not scrolling at 0.1 s"
read -r _ a2 _ < <(head -1 "$out/s2.txt")
awk -v a="$a2" 'BEGIN { exit !(a >= 14 && a < 18) }' || fail "strip after 0.4 s: $a2"
printf 'left on\nright on\nscrolling no\n' | diff - <(tail -3 "$out/s2.txt") >&2 || fail "strip arrows after a scroll"
printf 'visible 194 166\narrows yes\nleft on\nright off\nscrolling no\n' | diff - "$out/s3.txt" >&2 || fail "strip at the end"
read -r _ a4 _ < <(head -1 "$out/s4.txt")
awk -v a="$a4" 'BEGIN { exit !(a < 194) }' || fail "left arrow: $a4"
# Held, the right arrow repeats (one tool view a scroll) to the end.
read -r _ h1 _ < <(head -1 "$out/h1.txt")
awk -v a="$h1" 'BEGIN { exit !(a > 30 && a < 194) }' || fail "held for 1 s: $h1"
printf 'visible 194 166\narrows yes\nleft on\nright off\nscrolling no\n' | diff - "$out/h.txt" >&2 || fail "held arrow"
# Animations are off in test mode without the step clock: done at once.
run_probe <<'S'
@window A 100 100 200 100
@animate A 100 100 400 300 0.5
@dump windows a3.txt
S
[[ $(log '^anim' | tail -c 30) == *"animation done|animating no|" ]] || fail "animation off: $(log '^anim')"
[[ $(content a3.txt A) == "400 300" ]] || fail "animation off: $(cat "$out/a3.txt")"
finish
