* Variable numbers from names: exact, abbreviated on request, missing when quiet
set obs 2
generate byte b = 1
generate long lng = 1
generate str18 s18 = "x"
generate double bb = 2
generate long lng2 = 2
kova: tv_varindex(("bb", "b", "s18"))
kova: tv_varindex(("b","nosuch"))
kova: _tv_varindex(("b","nosuch","s18"))
kova: tv_varindex("s1")
kova: tv_varindex("s1", 1)
kova: _tv_varindex(("s1", "ln", "zz", "lng"), 1)
kova: tv_varindex("ln", 1)
kova: _tv_varindex("1x")
kova: _tv_varindex("1x", 1)
kova: tv_varindex(" b")
set varabbrev off
kova: tv_varindex("s1", 1)
set varabbrev on
kova: tv_varindex(1)
kova: tv_varindex(("b" \ "s18"))
kova: tv_varindex("b", "1")
* Names from numbers truncate; the single-variable argument rounds
kova: tv_varname((1.9, 4, 2))
kova: tv_varname(0.5)
kova: tv_varname(6)
kova: (tv_vartype(1.5), tv_vartype(3), tv_vartype("lng"), tv_vartype(1))
kova: tv_vartype(0.4)
kova: tv_vartype("ln")
kova: tv_vartype((1,2))
kova: (tv_isnumvar("s18"), tv_isstrvar("s18"), tv_isnumvar("bb"), tv_isstrvar(4))
* Renaming
kova: tv_varrename("bb", "dbl")
kova: tv_varname(4)
kova: tv_varrename("dbl", "dbl")
kova: tv_varrename("dbl", "b")
kova: tv_varrename("dbl", "two words")
kova: tv_varrename("dbl", "1x")
kova: tv_varrename("dbl", 1)
* Formats
kova: tv_varformat("b")
kova: tv_varformat("b", "%9.2f")
kova: tv_varformat("b")
kova: tv_varformat("s18", "%9.2f")
kova: tv_varformat("s18", "%-12s")
kova: tv_varformat("s18")
kova: tv_varformat("b", "%5s")
kova: tv_varformat("b", "junk")
kova: (tv_isfmt("%9.2f"), tv_isfmt("%10s"), tv_isfmt("x"))
kova: (tv_isnumfmt("%9.2f"), tv_isnumfmt("%10s"), tv_isstrfmt("%9.2f"), tv_isstrfmt("%10s"))
* Variable labels: cut to 80 bytes, removed by an empty text
kova: tv_varlabel(1, "x" :* 100)
kova: strlen(tv_varlabel(1))
kova: tv_varlabel("b", "Weight of the box")
describe b
kova: tv_varlabel("b")
kova: tv_varlabel("b", "")
kova: tv_varlabel("b") == ""
kova: tv_varlabel("b", 5)
* Value-label names: not on strings, need not exist
kova: tv_varvaluelabel("s18", "yn")
kova: tv_varvaluelabel("b", "nosuchlabel")
kova: tv_varvaluelabel("b")
kova: tv_varvaluelabel("b", "two words")
kova: tv_varvaluelabel("b", "")
kova: tv_varvaluelabel("b") == ""
* Names
kova: (tv_isname("abc"), tv_isname("_x1"), tv_isname("1abc"), tv_isname("a b"), tv_isname(""))
kova: tv_isname(1)
