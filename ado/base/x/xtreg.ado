*! xtreg: the random-effects linear model fitted by maximum likelihood over panels (mle); alone it shows the last results
program define xtreg, eclass
	version 10
	local rest = trim(`"`0'"')
	if `"`rest'"' == "" | substr(`"`rest'"', 1, 1) == "," {
		if "`e(cmd)'" != "xtreg" {
			error 301
		}
		syntax [, Level(cilevel) *]
		_xtreg_table `level'
		exit
	}
	capture syntax varlist(numeric) [if] [in], MLE [I(varname numeric) noCONstant Level(cilevel) noLOg ITERate(passthru)]
	if _rc {
		syntax varlist(numeric) [if] [in] [, MLE *]
		if "`mle'" == "" {
			di as err "xtreg without mle not available"
			exit 199
		}
		syntax varlist(numeric) [if] [in], MLE [I(varname numeric) noCONstant Level(cilevel) noLOg ITERate(passthru)]
	}
	if "`i'" == "" {
		local i : char _dta[_TSpanel]
		if "`i'" == "" {
			di as err "i() required"
			exit 100
		}
		confirm numeric variable `i'
	}
	marksample touse
	markout `touse' `i'
	gettoken y x : varlist
	quietly count if `touse'
	local N = r(N)
	local k : word count `x'
	if "`constant'" == "" {
		local ++k
	}
	if `N' < max(`k', 1) {
		error 2001
	}
	* the fit begins: earlier results go; an outcome that does not vary
	* has no maximum (sigma_e runs off to 0), so it is refused
	ereturn clear
	quietly summarize `y' if `touse', meanonly
	if r(min) == r(max) {
		di as err "outcome does not vary"
		exit 2000
	}
	* the sample first, in panel order; the marker, 1 throughout the
	* sample, serves as the panel weights and as e(sample)
	tempvar order key
	tempname b
	quietly generate long `order' = _n
	if `N' == _N {
		sort `i', stable
	}
	else {
		quietly generate byte `key' = !`touse'
		sort `key' `i', stable
	}
	quietly {
		regress `y' `x' in 1/`N', `constant'
		matrix `b' = e(b)
		local s = e(rmse)/sqrt(2)
		if `s' >= . | `s' <= 0 {
			local s 1
		}
		matrix `b' = `b', (`s', `s')
	}
	capture noisily _XTRENORM `y' `x' in 1/`N', i(`i') w(`touse') b(`b') regress `constant' `log' `iterate'
	local rc = _rc
	sort `order'
	if `rc' {
		exit `rc'
	}
	* the standard deviations are posted under their own names, the
	* coefficients in the outcome's equation, as xtintreg posts them
	tempname bb VV
	matrix `bb' = e(b)
	matrix `VV' = e(V)
	local names
	foreach v in `x' {
		local names `names' `y':`v'
	}
	if "`constant'" == "" {
		local names `names' `y':_cons
	}
	local names `names' sigma_u:_cons sigma_e:_cons
	matrix colnames `bb' = `names'
	matrix colnames `VV' = `names'
	matrix rownames `VV' = `names'
	foreach s in N ll df_m chi2 N_g converged {
		tempname s_`s'
		scalar `s_`s'' = e(`s')
	}
	foreach m in crittype chi2type {
		local m_`m' "`e(`m')'"
	}
	ereturn post `bb' `VV', depname(`y') obs(`=scalar(`s_N')') esample(`touse')
	foreach s in ll df_m chi2 {
		ereturn scalar `s' = scalar(`s_`s'')
	}
	foreach m in crittype chi2type {
		ereturn local `m' "`m_`m''"
	}
	ereturn local properties "b V"
	ereturn local depvar "`y'"
	ereturn local cmd "xtreg"
	ereturn scalar N_g = scalar(`s_N_g')
	ereturn scalar converged = scalar(`s_converged')
	ereturn scalar sigma_u = _b[sigma_u:_cons]
	ereturn scalar sigma_e = _b[sigma_e:_cons]
	ereturn scalar rho = e(sigma_u)^2/(e(sigma_u)^2 + e(sigma_e)^2)
	ereturn local ivar "`i'"
	ereturn local model "ml"
	_xtreg_table `level'
end

* The header and the coefficient table of the results in e()
program define _xtreg_table
	args level
	di
	di as txt "Random-effects ML regression" _col(49) "Number of obs      =" as res %9.0g e(N)
	di as txt "Group variable: " as res abbrev("`e(ivar)'", 12) _col(49) as txt "Number of groups   =" as res %9.0g e(N_g)
	di as txt _col(49) "`e(chi2type)' chi2(" as res e(df_m) as txt ")" _col(68) "=" as res %9.2f e(chi2)
	di as txt "Log likelihood  = " as res %12.0g e(ll) _col(49) as txt "Prob > chi2" _col(68) "=" as res %9.4f chi2tail(e(df_m), e(chi2))
	if e(converged) == 0 {
		di as txt "convergence not achieved"
	}
	di
	ereturn display, level(`level')
	di as txt "sigma_u = " as res %9.0g e(sigma_u) as txt "   sigma_e = " as res %9.0g e(sigma_e) as txt "   rho = " as res %9.0g e(rho)
end
