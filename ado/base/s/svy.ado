*! svy: the survey prefix: mean, total, ratio and regress with design-based (linearized) standard errors under the design that svyset declared
program define svy, eclass
	version 10
	gettoken colon 0 : 0, parse(" :")
	if `"`colon'"' != ":" {
		di as err "svy must be followed by a colon and a command"
		exit 198
	}
	gettoken cmd 0 : 0
	if inlist("`cmd'", "mean", "total", "ratio") {
		svy_est `cmd' `0'
	}
	else if inlist("`cmd'", "regress", "regres", "regre", "regr", "reg") {
		svy_regress `0'
	}
	else {
		di as err "svy: `cmd' not available"
		exit 199
	}
end

* the design: locals Q, wvar, single, su, st, fp (one word per stage, "."
* for none) and dvars (the design's variables) in the caller
program define svy_getdesign
	local Q : char _dta[_svy_stages]
	if "`Q'" == "" {
		di as err "data not set up for svy, use svyset"
		exit 119
	}
	local su
	local st
	local fp
	local dvars
	forvalues s = 1/`Q' {
		local u : char _dta[_svy_su`s']
		local t : char _dta[_svy_strata`s']
		local f : char _dta[_svy_fpc`s']
		local su `su' `u'
		if "`t'" == "" {
			local t .
		}
		if "`f'" == "" {
			local f .
		}
		local st `st' `t'
		local fp `fp' `f'
		if "`u'" != "_n" {
			local dvars `dvars' `u'
		}
		foreach v in `t' `f' {
			if "`v'" != "." {
				local dvars `dvars' `v'
			}
		}
	}
	local wvar : char _dta[_svy_wvar]
	local single : char _dta[_svy_single]
	c_local Q `Q'
	c_local wvar `wvar'
	c_local single `single'
	c_local su `su'
	c_local st `st'
	c_local fp `fp'
	c_local dvars `dvars' `wvar'
end

* the rows in design order (strata, then units, stage after stage) for the
* Kova code: the design's variables up to the first stage with a unit per
* row are the keys; when the data are not marked as sorted by them they
* are sorted now, the new variable order keeping the order they came in.
* The caller's locals: back, the name of order when the data were sorted
* (svy_back puts them back), wasby, the sort marker they had
program define svy_order
	args Q su st order
	local keys
	forvalues s = 1/`Q' {
		local t : word `s' of `st'
		local u : word `s' of `su'
		if "`t'" != "." {
			local keys `keys' `t'
		}
		if "`u'" == "_n" {
			continue, break
		}
		local keys `keys' `u'
	}
	local by : sortedby
	local sorted 1
	local j 0
	foreach k of local keys {
		local ++j
		if "`k'" != "`: word `j' of `by''" {
			local sorted 0
		}
	}
	local back
	if !`sorted' {
		quietly generate long `order' = _n
		sort `keys', stable
		local back `order'
	}
	c_local back `back'
	c_local wasby `by'
end

* the rows back in the order they came in, with their sort marker
program define svy_back
	args back
	macro shift
	if "`back'" == "" {
		exit
	}
	sort `back'
	if `"`*'"' != "" {
		sort `*', stable
	}
end

* the Kova string row vector of the words of a list
program define svy_strvec
	gettoken name 0 : 0
	local v
	local sep
	foreach w of local 0 {
		local v `"`v'`sep'"`w'""'
		local sep ", "
	}
	c_local `name' `"(`v')"'
end

* svy: mean, total and ratio
program define svy_est, eclass
	gettoken cmd 0 : 0
	syntax anything [if] [in] [, over(varname numeric) SUBpop(varname numeric) Level(cilevel)]
	svy_getdesign
	* ratio: numerator/denominator pairs
	local yvars
	local coln
	if "`cmd'" == "ratio" {
		local t 3
		local spec : subinstr local anything "/" " / ", all
		local pairs
		while `"`spec'"' != "" {
			gettoken num spec : spec
			gettoken slash spec : spec
			gettoken den spec : spec
			if "`slash'" != "/" | "`den'" == "" {
				di as err "ratio needs numerator/denominator pairs"
				exit 198
			}
			confirm numeric variable `num' `den'
			local yvars `yvars' `num' `den'
			local coln `coln' `num'/`den'
		}
	}
	else {
		local t = cond("`cmd'" == "total", 1, 2)
		local 0 `"`anything' `if' `in'"'
		syntax varlist(numeric) [if] [in]
		local yvars `varlist'
		local coln `yvars'
	}
	marksample touse, novarlist
	markout `touse' `yvars' `over' `subpop' `dvars'
	quietly count if `touse'
	if r(N) == 0 {
		error 2000
	}
	* every row in the sample: the Kova code reads the rows without the marker
	local rows = cond(r(N) == _N, "", "`touse'")
	svy_strvec ys `yvars'
	svy_strvec sus `su'
	svy_strvec sts `st'
	svy_strvec fps `fp'
	tempname b V Vs info vals
	tempvar order
	svy_order `Q' "`su'" "`st'" `order'
	capture noisily kova: _kova_svy_est(`t', `ys', "`over'", "`subpop'", "`rows'", "`wvar'", `sus', `sts', `fps', `single', 1, "`b' `V' `Vs' `info' `vals'")
	local rc = _rc
	svy_back "`back'" `wasby'
	if `rc' {
		exit `rc'
	}
	svy_nose `single' `=`info'[1, 9]' `V'
	* names: the variable (or ratio) as the equation with the group values
	* as columns under over(), else the variable alone
	local names
	foreach y of local coln {
		if "`over'" == "" {
			local names `names' `y'
		}
		else {
			local G = colsof(`vals')
			forvalues j = 1/`G' {
				local names `names' `y':`=`vals'[1, `j']'
			}
		}
	}
	matrix colnames `b' = `names'
	matrix colnames `V' = `names'
	matrix rownames `V' = `names'
	matrix colnames `Vs' = `names'
	matrix rownames `Vs' = `names'
	local N = `info'[1, 1]
	local nstr = `info'[1, 3]
	local npsu = `info'[1, 4]
	local npop = `info'[1, 5]
	local df = `npsu' - `nstr'
	ereturn post `b' `V', obs(`N') dof(`df') esample(`touse')
	ereturn matrix V_srs = `Vs'
	ereturn scalar N_strata = `nstr'
	ereturn scalar N_psu = `npsu'
	ereturn scalar N_pop = `npop'
	ereturn scalar N_sub = `info'[1, 6]
	ereturn scalar N_subpop = `info'[1, 7]
	ereturn local over `over'
	ereturn local subpop `subpop'
	ereturn local vce linearized
	ereturn local prefix svy
	ereturn local cmd `cmd'
	ereturn local singleunit `single_missing'
	local title = cond(`t' == 1, "Total", cond(`t' == 2, "Mean", "Ratio"))
	svy_header "Survey: `title' estimation" `level'
end

* svy: regress
program define svy_regress, eclass
	syntax varlist(numeric) [if] [in] [, Level(cilevel)]
	svy_getdesign
	marksample touse
	markout `touse' `dvars'
	gettoken depvar xvars : varlist
	local wt
	if "`wvar'" != "" {
		local wt [aw=`wvar']
	}
	quietly _regress `depvar' `xvars' `wt' if `touse'
	tempname b V info
	matrix `b' = e(b)
	local names : colnames `b'
	local xs : subinstr local names "_cons" "", all word
	svy_strvec xv `xs'
	svy_strvec sus `su'
	svy_strvec sts `st'
	svy_strvec fps `fp'
	if `"`xv'"' == "()" {
		local xv J(1, 0, "")
	}
	tempvar order
	svy_order `Q' "`su'" "`st'" `order'
	capture noisily kova: _kova_svy_reg("`depvar'", `xv', "`b'", "`touse'", "`wvar'", `sus', `sts', `fps', `single', 1, "`V' `info'")
	local rc = _rc
	svy_back "`back'" `wasby'
	if `rc' {
		exit `rc'
	}
	svy_nose `single' `=`info'[1, 8]' `V'
	matrix colnames `V' = `names'
	matrix rownames `V' = `names'
	local N = `info'[1, 1]
	local nstr = `info'[1, 2]
	local npsu = `info'[1, 3]
	local npop = `info'[1, 4]
	local df = `npsu' - `nstr'
	ereturn post `b' `V', depname(`depvar') obs(`N') dof(`df') esample(`touse')
	ereturn scalar N_strata = `nstr'
	ereturn scalar N_psu = `npsu'
	ereturn scalar N_pop = `npop'
	ereturn local vce linearized
	ereturn local prefix svy
	ereturn local singleunit `single_missing'
	ereturn local cmd regress
	svy_header "Survey: Linear regression" `level'
end

* singleunit(none) with a single-unit stratum (flag): the variance is
* missing, not the zero the variance routines leave in V; the caller's
* local single_missing says so ("missing") for the note under the table
program define svy_nose
	args single flag V
	if `single' == 0 & `flag' != 0 {
		matrix `V' = J(rowsof(`V'), colsof(`V'), .)
		c_local single_missing missing
	}
end

* the header of the design counts and the table with t-based intervals
program define svy_header
	args title level
	di
	di as txt "`title'"
	di
	di as txt "Number of strata = " as res %9.0g e(N_strata) _col(44) as txt "Number of obs   = " as res %9.0g e(N)
	di as txt "Number of PSUs   = " as res %9.0g e(N_psu) _col(44) as txt "Population size = " as res %9.0g e(N_pop)
	if "`e(subpop)'" != "" {
		di as txt _col(44) "Subpop. no. obs = " as res %9.0g e(N_sub)
		di as txt _col(44) "Subpop. size    = " as res %9.0g e(N_subpop)
	}
	di as txt _col(44) "Design df       = " as res %9.0g e(df_r)
	di
	ereturn display, level(`level')
	if "`e(singleunit)'" == "missing" {
		di as txt "Note: missing standard errors because of a stratum with a single sampling unit;"
		di as txt "      see singleunit() in help svyset."
	}
end
