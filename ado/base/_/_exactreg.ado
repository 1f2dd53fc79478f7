*! _exactreg: the exact logistic and exact Poisson estimators over the conditional sample spaces of _exact_msa
* _exactreg logistic|poisson depvar indepvars [if] [in] [fweight] [, options]
program define _exactreg, eclass
	version 10
	gettoken model 0 : 0
	local cmd = cond("`model'" == "poisson", "expoisson", "exlogistic")
	if replay() {
		if "`e(cmd)'" != "`cmd'" {
			error 301
		}
		syntax [, Level(cilevel)]
		if `level' != e(level) {
			di as err "level() of the replay must be the level of the fit, `=e(level)'"
			exit 198
		}
		_exactreg_table
		exit
	}
	if "`model'" == "poisson" {
		syntax varlist(numeric min=2) [if] [in] [fw] [, EXPosure(varname numeric) Level(cilevel) MEMory(string) noLOg]
		local extra exposure
	}
	else {
		syntax varlist(numeric min=2) [if] [in] [fw] [, GRoup(varname numeric) Level(cilevel) MEMory(string) noLOg]
		local extra group
	}
	marksample touse
	if "``extra''" != "" {
		markout `touse' ``extra''
	}
	gettoken y xs : varlist
	local k : word count `xs'
	quietly count if `touse'
	if r(N) == 0 {
		error 2000
	}
	if "`model'" == "logistic" {
		capture assert `y' == 0 | `y' == 1 if `touse'
		if _rc {
			di as err "`y' is not a 0/1 variable"
			exit 450
		}
	}
	else {
		capture assert `y' >= 0 & `y' == int(`y') if `touse'
		if _rc {
			di as err "`y' is not a variable of counts (nonnegative integers)"
			exit 459
		}
	}
	local wt
	if "`weight'" != "" {
		local wt "[fweight`exp']"
	}
	tempvar touse2
	quietly gen byte `touse2' = `touse'
	tempname T msa
	local opts f(_exact_f) nolog
	if "`model'" == "poisson" {
		local opts `opts' poisson condcons
		if "`exposure'" != "" {
			local opts `opts' exposure(`exposure')
		}
	}
	else if "`group'" != "" {
		local opts `opts' group(`group')
	}
	else {
		local opts `opts' condcons
	}
	if "`memory'" != "" {
		local opts `opts' memory(`memory')
	}
	quietly count if `touse'
	local N = r(N)
	if "`weight'" != "" {
		quietly summarize `=substr("`exp'", 2, .)' if `touse', meanonly
		local N = r(sum)
	}
	preserve
	quietly keep if `touse'
	if "`group'" != "" {
		sort `group'
	}
	local yv `y'
	if "`model'" == "poisson" {
		tempvar py pe
		_exactreg_patterns `y' `xs' `wt', exposure(`exposure') generate(`py' `pe')
		local wt
		if r(merged) {
			* one stage per covariate pattern
			local yv `py'
			local opts f(_exact_f) nolog poisson condcons exposure(`pe')
			if "`memory'" != "" {
				local opts `opts' memory(`memory')
			}
		}
	}
	* the conditional sample space: one observation per attainable vector
	* of sufficient statistics T, with its frequency _exact_f
	_exact_msa `yv' `xs' `wt', `opts'
	matrix `T' = r(yx)
	local sy = r(sy)
	tempname b ci p suff mue
	tempfile space
	quietly save `space'
	matrix `suff' = `T'
	foreach l in bl lbl ubl pl mul {
		local `l'
	}
	local alpha = (100 - `level')/200
	local j 0
	foreach x of local xs {
		local ++j
		* the distribution of T_j given the other statistics at their
		* observed values: the vectors of the space that hold them
		if `j' > 1 {
			quietly use `space', clear
		}
		tempvar keep
		quietly gen byte `keep' = _exact_f > 0
		local l 0
		foreach z of local xs {
			local ++l
			if `l' != `j' {
				quietly replace `keep' = 0 if abs(`z' - `T'[1,`l']) > 1e-7*max(1, abs(`T'[1,`l']))
			}
		}
		quietly keep if `keep'
		local t0 = `T'[1,`j']
		_exactreg_one `x' _exact_f `keep' `t0' `alpha'
		local sep = cond(`j' > 1, ",", "")
		local bl `bl'`sep' `=string(r(b), "%21.17g")'
		local mul `mul'`sep' `=r(mue)'
		local lbl `lbl'`sep' `=string(r(lb), "%21.17g")'
		local ubl `ubl'`sep' `=string(r(ub), "%21.17g")'
		local pl `pl'`sep' `=string(r(p), "%21.17g")'
		drop `keep'
	}
	restore
	matrix `b' = (`bl')
	matrix `mue' = (`mul')
	matrix `ci' = (`lbl' \ `ubl')
	matrix `p' = (`pl')
	foreach m in b ci p suff mue {
		matrix colnames ``m'' = `xs'
	}
	matrix rownames `ci' = lb ub
	ereturn post `b', depname(`y') obs(`N') esample(`touse2')
	ereturn matrix ci = `ci'
	ereturn matrix p_sufficient = `p'
	ereturn matrix sufficient = `suff'
	ereturn matrix mue_indicators = `mue'
	ereturn scalar level = `level'
	ereturn scalar sum_y = `sy'
	if "`group'" != "" {
		ereturn local groupvar "`group'"
	}
	if "`exposure'" != "" {
		ereturn local exposure "`exposure'"
	}
	ereturn local title = cond("`model'" == "poisson", "Exact Poisson regression", "Exact logistic regression")
	ereturn local cmd "`cmd'"
	_exactreg_table
end

* The records of the Poisson model by covariate pattern. The events of the
* records of one pattern, Poisson with means exposure*exp(xb), add up to a
* Poisson count whose exposure is the sum of theirs, a record of frequency
* weight w counting w times; so one stage per pattern gives the sample
* space and its weights that one stage per record gives, in far fewer
* stages and nodes. The data become one observation per pattern, with the
* count in the first variable of generate() and the exposure, relative to
* the smallest, in the second; r(merged) is 1. Where the exposures' range
* raised to the number of events would leave the range of the weights, or
* an exposure is not positive, the records stay one stage each, a record
* of frequency weight w expanded into w records, and r(merged) is 0.
program define _exactreg_patterns, rclass
	syntax varlist [fw] , generate(namelist min=2 max=2) [EXPosure(string)]
	gettoken y xs : varlist
	gettoken py pe : generate
	tempvar ex last
	quietly {
		generate double `ex' = 1
		if "`exposure'" != "" {
			replace `ex' = `exposure'
		}
		generate double `py' = `y'
		if "`weight'" != "" {
			replace `ex' = `ex'*`=substr("`exp'", 2, .)'
			replace `py' = `py'*`=substr("`exp'", 2, .)'
		}
		summarize `py', meanonly
		local sy = r(sum)
		summarize `ex', meanonly
		local pos = r(min) > 0
		sort `xs', stable
		by `xs': generate double `pe' = sum(`ex')
		by `xs': replace `py' = sum(`py')
		by `xs': generate byte `last' = _n == _N
		summarize `pe' if `last'
		local lo = r(min)
		local hi = r(max)
	}
	if `pos' & `lo' > 0 & `hi' < . & `sy'*ln(`hi'/`lo') < 690 {
		quietly keep if `last'
		quietly replace `pe' = `pe'/`lo'
		return scalar merged = 1
		exit
	}
	quietly drop `py' `pe'
	if "`weight'" != "" {
		quietly expand `=substr("`exp'", 2, .)'
	}
	return scalar merged = 0
end

* One coefficient from the conditional distribution of its statistic t
* (frequencies f over the observations marked by keep), observed at t0: the
* conditional maximum-likelihood estimate, or the median unbiased estimate
* when t0 is an end of the support; the exact confidence limits; and the
* two-sided p-value of the sufficient-statistic test.
program define _exactreg_one, rclass
	args t f keep t0 alpha
	quietly summarize `t' if `keep' & `f' > 0
	local tmin = r(min)
	local tmax = r(max)
	if `tmin' == `tmax' {
		di as err "`t' is determined by the conditioning: its statistic takes one value"
		exit 498
	}
	local mue 0
	if `t0' <= `tmin' + 1e-9*max(1, abs(`tmin')) {
		local mue 1
		_exactreg_solve `t' `f' `keep' `t0' le .5
		local b = r(beta)
	}
	else if `t0' >= `tmax' - 1e-9*max(1, abs(`tmax')) {
		local mue 1
		_exactreg_solve `t' `f' `keep' `t0' ge .5
		local b = r(beta)
	}
	else {
		_exactreg_solve `t' `f' `keep' `t0' mean `t0'
		local b = r(beta)
	}
	_exactreg_tail `t' `f' `keep' `t0' 0
	local p = min(1, 2*min(r(ge), r(le)))
	* an infinite limit is missing
	local lb .
	local ub .
	if `t0' > `tmin' + 1e-9*max(1, abs(`tmin')) {
		_exactreg_solve `t' `f' `keep' `t0' ge `alpha'
		local lb = r(beta)
	}
	if `t0' < `tmax' - 1e-9*max(1, abs(`tmax')) {
		_exactreg_solve `t' `f' `keep' `t0' le `alpha'
		local ub = r(beta)
	}
	return scalar b = `b'
	return scalar mue = `mue'
	return scalar lb = `lb'
	return scalar ub = `ub'
	return scalar p = `p'
end

* P(T >= t0) and P(T <= t0) at beta, in r(ge) and r(le), and E(T) in r(mean).
program define _exactreg_tail, rclass
	args t f keep t0 beta
	tempvar e
	* the weights relative to the largest, so that no exponential overflows
	quietly summarize `t' if `keep' & `f' > 0
	local m = max(`beta'*r(min), `beta'*r(max))
	quietly gen double `e' = `f'*exp(`beta'*`t' - `m') if `keep' & `f' > 0
	quietly summarize `e', meanonly
	local tot = r(sum)
	quietly summarize `e' if `t' >= `t0' - 1e-9*max(1, abs(`t0')), meanonly
	return scalar ge = r(sum)/`tot'
	quietly summarize `e' if `t' <= `t0' + 1e-9*max(1, abs(`t0')), meanonly
	return scalar le = r(sum)/`tot'
	quietly replace `e' = `e'*`t'
	quietly summarize `e', meanonly
	return scalar mean = r(sum)/`tot'
end

* beta at which r(what) of _exactreg_tail equals target, by bisection; each
* of them is monotone in beta (ge and mean increase, le decreases).
program define _exactreg_solve, rclass
	args t f keep t0 what target
	local lo -1
	local hi 1
	local up = "`what'" != "le"
	* widen the bracket until it holds the root
	forvalues i = 1/60 {
		_exactreg_tail `t' `f' `keep' `t0' `lo'
		local vlo = r(`what')
		_exactreg_tail `t' `f' `keep' `t0' `hi'
		local vhi = r(`what')
		if `up' & `vlo' <= `target' & `vhi' >= `target' {
			continue, break
		}
		if !`up' & `vlo' >= `target' & `vhi' <= `target' {
			continue, break
		}
		local lo = 2*`lo'
		local hi = 2*`hi'
	}
	forvalues i = 1/200 {
		local mid = (`lo' + `hi')/2
		if `mid' == `lo' | `mid' == `hi' {
			continue, break
		}
		_exactreg_tail `t' `f' `keep' `t0' `mid'
		if (`up' & r(`what') < `target') | (!`up' & r(`what') > `target') {
			local lo `mid'
		}
		else {
			local hi `mid'
		}
	}
	return scalar beta = (`lo' + `hi')/2
end

* The table of the results in e().
program define _exactreg_table
	tempname b ci p s m
	matrix `b' = e(b)
	matrix `ci' = e(ci)
	matrix `p' = e(p_sufficient)
	matrix `s' = e(sufficient)
	matrix `m' = e(mue_indicators)
	local names : colnames `b'
	di
	di as txt "`e(title)'" _col(51) "Number of obs =" as res %10.0g e(N)
	if "`e(groupvar)'" != "" {
		di as txt _col(51) "Groups by " as res "`e(groupvar)'"
	}
	di
	di as txt "{hline 13}{c TT}{hline 64}"
	di as txt %12s abbrev("`e(depvar)'", 12) " {c |}" _col(20) "Coef." _col(28) "Suff." _col(35) "2*Pr(Suff.)" _col(53) "[`=e(level)'% Conf. Interval]"
	di as txt "{hline 13}{c +}{hline 64}"
	local j 0
	local anymue 0
	foreach x of local names {
		local ++j
		local star = cond(`m'[1,`j'], "*", " ")
		if `m'[1,`j'] {
			local anymue 1
		}
		local lb = `ci'[1,`j']
		local ub = `ci'[2,`j']
		local lbt = cond(`lb' == ., "      -Inf", string(`lb', "%10.0g"))
		local ubt = cond(`ub' == ., "      +Inf", string(`ub', "%10.0g"))
		di as txt %12s abbrev("`x'", 12) " {c |}" as res %10.0g `b'[1,`j'] as txt "`star'" as res %9.0g `s'[1,`j'] "     " %7.4f `p'[1,`j'] "     " %10s "`lbt'" "   " %10s "`ubt'"
	}
	di as txt "{hline 13}{c BT}{hline 64}"
	if `anymue' {
		di as txt "(*) median unbiased estimate: the statistic is at an end of its support"
	}
end
