* Numeric and string scalars share their names
kova: tv_strscalar("x", "abc"); rows(tv_numscalar("x"))
kova: tv_strscalar("x")
kova: tv_numscalar("x", 1)
display x
kova: rows(tv_strscalar("x")), tv_numscalar("x")
kova: tv_strscalar("x", "t"); tv_numscalar("x", J(0,0,.))
kova: rows(tv_strscalar("x"))
capture confirm scalar x
display _rc
* The empty text is a scalar; long texts are cut to 244 characters
kova: tv_strscalar("e", ""); t = tv_strscalar("e"); rows(t), strlen(t)
kova: s = 300 * "a"; tv_strscalar("long", s)
kova: strlen(tv_strscalar("long")), strlen(s)
* Stored results and c()
kova: tv_numscalar("r(N)", 4); tv_numscalar("r(N)")
kova: tv_numscalar("r(N)", J(0,0,.)); rows(tv_numscalar("r(N)"))
kova: tv_numscalar("e(N)", 3); tv_numscalar("e(N)")
kova: rows(tv_numscalar("s(x)")), rows(tv_strscalar("r(N)"))
kova: rows(tv_numscalar("nosuch"))
scalar mv = c(maxvar)
scalar os = c(os)
kova: tv_numscalar("c(maxvar)") == tv_numscalar("mv")
kova: tv_strscalar("c(os)") == tv_strscalar("os")
kova: rows(tv_numscalar("c(os)")), rows(tv_strscalar("c(maxvar)"))
* Characteristics: an error for numbers, absent for texts
kova: tv_numscalar("_dta[a]")
kova: rows(tv_strscalar("_dta[a]"))
* Not writable
kova: tv_numscalar("s(x)", 1)
kova: tv_numscalar("e(b)", 1)
kova: tv_numscalar("c(x)", 1)
kova: tv_strscalar("r(x)", "a")
kova: tv_numscalar("_dta[a]", 1)
* Argument checks in order
kova: tv_numscalar("x", (1, 2))
kova: tv_numscalar("x", "a")
kova: tv_strscalar("x", 1)
kova: tv_strscalar(("a" \ "b"))
