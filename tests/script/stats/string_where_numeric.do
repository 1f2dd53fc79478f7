* A string variable where a command or an option needs a number is refused
* with "type mismatch", r(109), not read as numbers or as missing values
drop _all
set obs 60
generate double t = _n
generate double x = sin(_n)
generate double y = x + cos(_n)
generate byte yb = y > 0
generate byte yo = 1 + (y > -.5) + (y > .5)
generate byte g = mod(_n, 3)
generate byte id = mod(_n, 6)
generate str1 s = string(mod(_n, 3))
cox t x, dead(s)
correlate y s
anova y s
xtgee y x, i(s)
local cmds `""correlate y s" "anova y s" "anova s g" "manova y s = g" "manova y x = s" "cox t x, dead(s)" "cox t x, t0(s)" "cox t x, tvc(s)" "regress y x, cluster(s)" "logit yb x, offset(s)" "ologit yo x, offset(s)" "tobit y x, ll(0) offset(s)" "cnreg y x, censored(s)" "xtgee y x, i(s)" "xtgee y x, i(id) t(s)" "xtreg y x, mle i(s)" "xtlogit yb x, i(s)" "xtprobit yb x, i(s)" "_pctile s, nq(4)""'
local tried 0
local wrong 0
foreach c of local cmds {
	capture `c'
	local ++tried
	if _rc != 109 {
		display as error "`c': rc " _rc
		local ++wrong
	}
}
assert `tried' == 19 & `wrong' == 0
* a string variable stays allowed where strings make sense: a table, the
* strata of a Cox model, the groups of a conditional logit
quietly tabulate s
assert r(N) == 60
quietly cox t x, dead(yb) strata(s)
assert e(N) == 60
quietly clogit yb x, group(s)
assert e(N) == 60
* correlate without a varlist takes the numeric variables
keep x y s
quietly correlate x y
local rho = r(rho)
quietly correlate
assert r(rho) == `rho' & rowsof(r(C)) == 2
