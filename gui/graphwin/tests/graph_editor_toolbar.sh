# The Graph Editor's contextual toolbar under Xvfb with the fixture class
# programs of fixtures/ge (style lists "color" with labels Black, Red, Blue
# and style names black, red, blue; a scatter .g1.plot1 whose marker fill
# and outline differ): the graph's Scale field refuses 150 with its alert and
# keeps the old value, sends 100 and 0, sends nothing for the value it
# shows; the scatter shows "<multiple colors>", choosing it again sends
# nothing, choosing Blue sends both clauses (two blanks after object(...)),
# and with observation 3 the command ends in jindex(3); the grid editor's
# "Span full vertical" sends its gridedit command.
source "$4/gui/graphwin/tests/ge_lib.inc"
cat >"$out/s.txt" <<S
$(ge_g1 250)
.g1.plot1.style.marker.fillcolor.styledex = 2
.g1.plot1.obs_styles[3] = .gestyle.new
.g1.plot1.obs_styles[3].marker.linestyle.color.styledex = 3
.__STYLES_LABEL = .gelists.new
.__STYLES = .gelists.new
foreach c in Black Red Blue {
.__STYLES_LABEL.color.Arrpush "\`c'"
}
foreach c in black red blue {
.__STYLES.color.Arrpush "\`c'"
}
$(ge_edit)
_gedi toolbar graph .g1
@dump ctoolbar graph:g1 t1.txt
@tbt graph:g1 1019 enter 150
@dump ctoolbar graph:g1 t1b.txt
display "150"
@tbt graph:g1 1019 enter 100
display "100"
@tbt graph:g1 1019 enter 50
display "50"
@tbt graph:g1 1019 enter 0
display "0"
_gedi toolbar scatter .g1.plot1
@dump ctoolbar graph:g1 t2.txt
@tbt graph:g1 1001 choose 3
display "multiple again"
@tbt graph:g1 1001 choose 2
display "blue"
_gedi toolbar scatter .g1.plot1 3
@dump ctoolbar graph:g1 t3.txt
@tbt graph:g1 1001 choose 0
display "black 3"
_gedi toolbar grideditor .g1
@tbt graph:g1 1023 cell Span full vertical
display "span"
@dump results res.txt
S
run_ge s.txt env
cd "$out"
grep -o -e "_gm_dlg_edits\[.*\]" -e "^150$" -e "^100$" -e "^50$" -e "^0$" -e "^multiple again" -e "^blue" \
  -e "^black 3" -e "^span" res.txt >got.txt
cat >want.txt <<'W'
150
_gm_dlg_edits[, object(.g1) set(gmetric_mult 100)]
100
50
_gm_dlg_edits[, object(.g1) set(gmetric_mult 0)]
0
multiple again
_gm_dlg_edits[, object(.g1.plot1)  style(marker(fillcolor(blue))) style(marker(linestyle(color(blue))))]
blue
_gm_dlg_edits[, object(.g1.plot1)  style(marker(fillcolor(black))) style(marker(linestyle(color(black)))) jindex(3)]
black 3
_gm_dlg_edits[, gridedit(Expand vertical)]
span
W
diff want.txt got.txt || fail "commands"
printf '%s\n' $'critical\t"Scale:" out of range.\tValue must be greater than 0 and less than 100.\tOK\tdefault' >alerts.want
diff alerts.want alerts.txt || fail "alerts"
grep -qx "1019	50	" t1.txt && grep -qx "1019	50	" t1b.txt || fail "scale shown: $(cat t1.txt t1b.txt)"
grep -qx "view	tbtGraph	" t1.txt || fail "graph view: $(head -1 t1.txt)"
for t in t2.txt t3.txt; do
  grep -qx "1001	<multiple colors>	Black|Red|Blue|<multiple colors>" $t || fail "$t colour: $(cat $t)"
done
finish
