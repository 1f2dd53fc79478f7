* built-in member programs of the classes style, grid and null
quietly cd fixtures
* a scheme object whose style list for class style is filled on demand
.tsch = .tscheme.new
set curscm tsch
.s = .style.new, style(navy)
display "[`.s.styledex'] [`.s.color'] [`.tsch.style._styles.arrnels'] [`.tsch.style._refs.arrnels']"
* the name of the style needs the global __STYLES; its list (empty here)
* gives way to the scheme's
display "[`.s.setting']"
.__STYLES = .null.new
.__STYLES.Declare array style = {}
display "[`.s.setting'] [`.s.snm'] [`.s.stylename']"
* a list in __STYLES takes precedence in the search by name
.__STYLES.style.Arrpush navy
.t = .style.new, s(navy)
display "[`.t.styledex'] [`.t.color'] [`.t.setting']"
* style objects are read again on demand once the scheme drops them
.__STYLES.style.Arrdropall
.tsch.style._refs.Arrdropall
* an unknown name: its note, then the scheme's default style (rc 0)
.s.setstyle, style(pink)
display _rc " [`.s.styledex'] [`.s.color']"
* a name that is the path of a style object runs its Restyle program
.s.setstyle, style(t)
* no style option: nothing changes
.s.setstyle, other(navy)
.s.setstyle
display "[`.s.styledex'] [`.s.color']"
* _restyle by index: a style the scheme has not read yet is a note, as is
* an index beyond the list
.s._restyle 2
display "[`.s.styledex'] [`.s.color']"
.s.setstyle, style(navy)
.s._restyle 1
display "[`.s.styledex'] [`.s.color']"
.s._restyle 2
display "[`.s.styledex'] [`.s.color']"
.s._restyle 9
display _rc " [`.s.styledex']"
capture noisily .s._restyle x
display _rc
* an attribute marked as set runs _Set_Attrib when it is copied
.s.color_hasset = 1
.s._restyle 1
.s.color_hasset = 0
* _reset_attrib: one attribute from a style object; refusals are notes
.s._restyle 1
.s._reset_attrib tsch.style._refs[2] color
display "[`.s.color']"
.s._reset_attrib
.s._reset_attrib tsch.style._refs[2]
capture noisily .s._reset_attrib tsch.style._refs[2] nosuch
display _rc
display "[`.s._unabbrev   a b ']"
* without a valid scheme the style cannot be made
set curscm nothing
.u = .style.new, style(navy)
display "[`.u.styledex']"
* grid: bounds at or after the position move up by one; missing stays
.g = .grid.new
.g.minrow = 3
.g.maxrow = 7
.g.maxcol = 2
.g._shift_at .g row 5
.g._shift_at g col 1
display "[`.g.minrow'] [`.g.maxrow'] [`.g.mincol'] [`.g.maxcol']"
.g._shift_at g row .
display "[`.g.minrow'] [`.g.maxrow']"
capture noisily .g._shift_at g row
display _rc
capture noisily .g._shift_at g row x
display _rc
* null: an empty object
.n = .null.new
display "[`.n.classname'] [`.n.dynamicmv.arrnels'] [`.n.instancemv.arrnels']"
