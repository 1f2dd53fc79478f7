* Directories: numeric and string scalars apart, patterns, categories
scalar a = 1
scalar s = "t"
scalar ab = 2
scalar abc = 3
kova: rows(tv_dir("global", "numscalar", "*"))
kova: rows(tv_dir("global", "strscalar", "*"))
kova: tv_dir("global", "strscalar", "*")
kova: tv_dir("global", "numscalar", "a?")
kova: tv_dir("Local", "macro", "*")
kova: tv_dir("global", "nothing", "*")
kova: D = tv_dir("local", "matrix", "*"); rows(D), cols(D)
local lx 1
kova: tv_dir("local", "macro", "l*")
matrix M = (1,2)
kova: tv_dir("global", "matrix", "*")
* Stored results with and without the adorn flag
kova: tv_numscalar("r(N)", 1); tv_global("r(cmd)", "x")
kova: tv_dir("r()", "macro", "*", 1)
kova: tv_dir("r()", "numscalar", "*"), tv_dir("r()", "numscalar", "*", 0)
kova: rows(tv_dir("r()", "strscalar", "*"))
kova: tv_global("s(v)", "1"); tv_dir("s()", "macro", "*", 1)
kova: tv_rclear(); tv_sclear()
kova: rows(tv_dir("r()", "macro", "*")), rows(tv_dir("s()", "macro", "*"))
* Characteristics of an owner
char _dta[n1] one
char _dta[n2] two
kova: tv_dir("char", "_dta", "*"), tv_dir("char", "_dta", "*", 1)
kova: tv_dir("char", "a b", "*")
kova: rows(tv_dir("char", "novar", "*"))
kova: tv_dir("char", "_dta", "*", "x")
* c() values: numbers, strings, unknown names
local os "`c(os)'"
kova: c("maxvar") == tv_numscalar("c(maxvar)"), c("os") == tv_local("os")
kova: c("nosuch") == "", strlen(c("nosuch"))
kova: c(1)
* isview
set obs 2
generate x = _n
kova: V = .; tv_view(V, ., "x"); isview(V), isview(V[1..2]), isview("a")
* tv_eclear drops e() and the estimation sample
generate y = 3 - x
quietly _regress y x
kova: tv_eclear()
quietly count if e(sample)
display r(N)
kova: rows(tv_matrix("e(b)"))
