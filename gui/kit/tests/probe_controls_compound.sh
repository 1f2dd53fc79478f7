# Compound controls: combo boxes (items, and a source asked only for
# what is used), colour wells with the shared panel (8-bit, clamped, only the
# active well takes the colour), tab views that refuse a tab, search fields
# with recents in their menu, scrollers with the part hit, a button of three
# images, and the tool strip's arrows on the step clock.
. "$(dirname "$0")/probe_lib.inc"
TALVO_GUI_CLOCK=step run_probe <<'S'
@window D 100 100 400 420
@combo D c a,b,c
@pick D c 2
@typein D c zz
@combo D big #1000000
@pick D big 7
@well D w1 10 20 30
@well D w2 0 0 0
@activate D w1
@colourpanel
@colour 300 -5 128
@wellof D w1
@wellof D w2
@activate D w2
@colour 1 2 3
@wellof D w1
@wellof D w2
@wellenable D w2 no
@colour 9 9 9
@wellof D w2
@tabs D t General,Advanced,Other 2
@tab D t 3
@tab D t 2
@tab D t 1
@search D s %recents%,%clear%,Help
@searchmenu D s
@find D s alpha
@find D s beta
@find D s alpha
@find D s gamma
@find D s delta
@searchmenu D s
@searchpop D s
@dump popup sp.txt
@choose alpha
@pass 1
@searchchoose D s gamma
@searchchoose D s nothing
@searchchoose D s Clear Recent Searches
@searchmenu D s
@scroller D sc 0.25 0.5
@hit D sc increment_page
@hit D sc knob 1.5
@hit D sc decrement_line
@imagebutton D ib
@grab D n.png
@down D 116 304
@grab D p.png
@up D 116 304
@imageenable D ib no
@grab D d.png
@down D 116 304
@up D 116 304
S
log() { grep -E "$1" "$out/probe.log" | tr '\n' '|'; }
[[ $(log '^(action c|combo c)') == "action c b 2|combo c 'b' 2 of 3, asked 0|combo c 'zz' 0 of 3, asked 0|" ]] ||
  fail "combo: $(log '^(action c|combo c)')"
# A million items: only a few asked, never the whole list.
line=$(grep '^combo big' "$out/probe.log")
[[ $line == "combo big 'item 7' 7 of 1000000, asked "* ]] || fail "combo source: $line"
asked=${line##*asked }
((asked < 1000)) || fail "combo source asked $asked items"
expect probe.log "panel shown 10 20 30"
# Components clamped to 0..255; a well not active keeps its colour; a
# disabled well is no longer active.
[[ $(log '^(well|action w)') == "action w1 255 0 128|well w1 255 0 128 active|well w2 0 0 0|action w2 1 2 3|well w1 255 0 128|well w2 1 2 3 active|well w2 1 2 3|" ]] ||
  fail "wells: $(log '^(well|action w)')"
[[ $(log '^(will|did|tab)') == "will select 3|did select 3|tab 3|tab refused 2|tab 3|will select 1|did select 1|tab 1|" ]] ||
  fail "tabs: $(log '^(will|did|tab)')"
# Recents newest first, at most 3, a repeated search moved to the front.
[[ $(log '^(menu|choose|action s )') == "menu Help|action s alpha|action s beta|action s alpha|action s gamma|action s delta|menu delta|gamma|alpha|Clear Recent Searches|Help|action s alpha|action s gamma|choose refused nothing|menu Help|" ]] ||
  fail "search: $(log '^(menu|choose|action s )')"
# The menu as shown below the field; a recent chosen from it runs again.
printf 'delta\tenabled\t-\tsearchMenuItem:\t1\ngamma\tenabled\t-\tsearchMenuItem:\t2\nalpha\tenabled\t-\tsearchMenuItem:\t3\nClear Recent Searches\tenabled\t-\tsearchMenuItem:\t4\nHelp\tenabled\t-\tsearchMenuItem:\t5\n' |
  diff - "$out/sp.txt" >&2 || fail "search menu dump"
# The owner moves the knob; a knob dragged past the end stops at 1.
[[ $(log '^action sc') == "action sc increment_page 0.25 0.5|action sc knob 1 0.5|action sc decrement_line 1 0.5|" ]] ||
  fail "scroller: $(log '^action sc')"
# Three images: red, green while pressed, blue when disabled; a disabled
# button sends nothing.
px() { /usr/bin/python3 -c "from PIL import Image; print(*Image.open('$out/$1').convert('RGB').getpixel((116, 116)))"; }
[[ $(px n.png) == "255 0 0" && $(px p.png) == "0 255 0" && $(px d.png) == "0 0 255" ]] ||
  fail "image button: $(px n.png) / $(px p.png) / $(px d.png)"
[[ $(grep -c '^action ib' "$out/probe.log") == 1 ]] || fail "image button actions: $(log '^action ib')"
finish
