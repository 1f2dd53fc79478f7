* Plain names give their numbers and add nothing
set obs 5
generate t = _n
generate byte gdp = 10 * _n
generate long pop = _n * _n
kova: tv_tsrevar(("gdp", "t"))
kova: tv_nvar()
* Without time-series settings nothing is made
kova: tv_tsrevar("L.gdp")
kova: tv_nvar()
* Operated names are made once and found again, also when spelt otherwise
sort t
char _dta[_TStvar] t
kova: k = tv_tsrevar("L.gdp")
kova: k, tv_tsrevar("L.gdp"), tv_tsrevar("L1.gdp"), tv_nvar()
kova: (tv_varname(k, 1), substr(tv_varname(k), 1, 2), tv_varname(1, 1))
kova: tv_data(., k)'
kova: tv_vartype(k), tv_vartype(tv_tsrevar("D.gdp")), tv_vartype(tv_tsrevar("D.pop")), tv_vartype(tv_tsrevar("L.pop"))
kova: tv_data(., tv_tsrevar("D.gdp"))'
kova: tv_data(., tv_tsrevar(("F2.pop", "pop")))
kova: tv_varformat(k) == tv_varformat("gdp")
* A failing row leaves no variable from its earlier names
kova: n = tv_nvar()
kova: tv_tsrevar(("L3.gdp", "L.nosuch"))
kova: n == tv_nvar()
* ... and keeps a variable made before it in the same statement
kova: m = tv_addvar("double", "kept"); tv_tsrevar(("L3.gdp", "L.nosuch"))
kova: (tv_nvar() - n, tv_varindex("kept") - n)
kova: tv_tsrevar("Q.gdp")
kova: tv_tsrevar(1)
kova: tv_tsrevar(("L.gdp" \ "t"))
