*! var: vector autoregression fitted equation by equation by least squares; without arguments it shows the last results
program define var, eclass
	version 10
	if replay() {
		if "`e(cmd)'" != "var" {
			error 301
		}
		var_table
		exit
	}
	syntax varlist(numeric min=1) [if] [in] [, Lags(numlist integer >0 sort) NOConstant]
	local tvar : char _dta[_TStvar]
	if "`tvar'" == "" {
		di as err "time variable not set"
		exit 111
	}
	if "`lags'" == "" {
		local lags 1 2
	}
	local K : word count `varlist'
	local regs
	foreach l of local lags {
		foreach v of local varlist {
			if `l' == 1 {
				local regs `regs' L.`v'
			}
			else {
				local regs `regs' L`l'.`v'
			}
		}
	}
	marksample touse
	markout `touse' `regs'
	quietly count if `touse'
	local T = r(N)
	local np : word count `regs'
	local cons = cond("`noconstant'" == "", 1, 0)
	local dfr = `T' - `np' - `cons'
	if `dfr' <= 0 {
		error 2001
	}
	tempname b bi S ZZ V Sigma
	local i 0
	local resids
	foreach y of local varlist {
		local ++i
		quietly _regress `y' `regs' if `touse', `noconstant'
		matrix `bi' = e(b)
		matrix coleq `bi' = `y'
		matrix `b' = nullmat(`b'), `bi'
		tempvar r`i'
		quietly predict double `r`i'' if `touse', residuals
		local resids `resids' `r`i''
	}
	quietly matrix accum `S' = `resids' if `touse', noconstant
	matrix `Sigma' = `S' / `dfr'
	matrix rownames `Sigma' = `varlist'
	matrix colnames `Sigma' = `varlist'
	quietly matrix accum `ZZ' = `regs' if `touse', `noconstant'
	matrix `V' = `Sigma' # syminv(`ZZ')
	local names : colfullnames `b'
	matrix rownames `V' = `names'
	matrix colnames `V' = `names'
	ereturn post `b' `V', esample(`touse')
	ereturn scalar N = `T'
	ereturn scalar K = `K'
	ereturn scalar df_r = `dfr'
	ereturn matrix Sigma = `Sigma'
	ereturn local lags "`lags'"
	ereturn local depvar "`varlist'"
	ereturn local nocons "`noconstant'"
	ereturn local tvar "`tvar'"
	ereturn local cmd "var"
	var_table
end

program define var_table
	di _n as txt "Vector autoregression" _col(52) "Number of obs = " as res %8.0f e(N)
	di as txt "Lags: " as res "`e(lags)'" _col(52) as txt "Equations     = " as res %8.0f e(K)
	ereturn display
end
