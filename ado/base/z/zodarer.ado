*! zodarer: difference GMM for dynamic panels (one-step robust or two-step) over _xtzw, _xta2 and _xtzv; alone it shows the last results
program define zodarer, eclass
	version 10
	if replay() {
		if "`e(cmd)'" != "zodarer" {
			error 301
		}
		syntax [, Level(cilevel)]
		_zodarer_header
		ereturn display, level(`level')
		exit
	}
	syntax anything(name=vlist) [if] [in] [, LAgs(integer 1) MAXLdep(integer 0) TWOstep ///
		I(varname numeric) T(varname numeric) Level(cilevel)]
	if `lags' < 1 {
		di as err "lags() must be at least 1"
		exit 198
	}
	if `maxldep' < 0 | (`maxldep' > 0 & `maxldep' < 2) {
		di as err "maxldep() must be at least 2"
		exit 198
	}
	if "`i'" == "" {
		local i : char _dta[_TSpanel]
		if "`i'" == "" {
			di as err "i() required"
			exit 100
		}
		confirm numeric variable `i'
	}
	if "`t'" == "" {
		local t : char _dta[_TStvar]
		if "`t'" == "" {
			di as err "t() required"
			exit 100
		}
		confirm numeric variable `t'
	}
	gettoken y xlist : vlist
	confirm numeric variable `y'
	local xlist = trim("`xlist'")
	marksample touse, novarlist
	markout `touse' `i' `t'
	tempvar obsno es
	quietly generate long `obsno' = _n

	tempvar pid per new orig dy ehat e2 one
	tempname zw a zy A2 hz h ia B b V W sarg bt
	preserve
	quietly {
		keep if `touse'
		count
		if r(N) == 0 {
			noisily error 2000
		}
		capture assert `t' == int(`t')
		if _rc {
			noisily di as err "t() must hold whole periods"
			exit 459
		}
		summarize `t', meanonly
		local t0 = r(min)
		local tmax = r(max) - r(min) + 1
		* panels numbered 1, 2, ... and periods 1 ... tmax
		sort `i' `t', stable
		by `i' `t': generate byte `one' = _N
		capture assert `one' == 1
		if _rc {
			noisily di as err "repeated time values within panel"
			exit 451
		}
		drop `one'
		by `i': generate long `pid' = _n == 1
		replace `pid' = sum(`pid')
		local imax = `pid'[_N]
		generate long `per' = `t' - `t0' + 1
		sort `pid' `per'
		* fill the gaps: every panel holds tmax consecutive periods
		generate byte `new' = 0
		local N0 = _N
		by `pid': generate byte `orig' = _n == 1
		expand `=`tmax' + 1' if `orig'
		replace `new' = 1 in `=`N0' + 1'/l
		foreach v of varlist _all {
			if !inlist("`v'", "`pid'", "`new'", "`i'") {
				capture confirm numeric variable `v'
				if !_rc {
					replace `v' = . if `new'
				}
			}
		}
		sort `pid' `new', stable
		by `pid' `new': replace `per' = _n if `new'
		drop if `new' & `per' > `tmax'
		sort `pid' `per' `new'
		by `pid' `per': drop if _n > 1
		char _dta[_TSpanel] `pid'
		char _dta[_TStvar] `per'
		* the differenced equation: D.y on lags 1 ... lags of D.y and D of each indepvar
		generate double `dy' = D.`y'
		local wv
		local names
		forvalues l = 1/`lags' {
			tempvar w`l'
			generate double `w`l'' = L`l'D.`y'
			local wv `wv' `w`l''
			local names `names' `=cond(`l' == 1, "L", "L`l'")'.`y'
		}
		local iv
		local k 0
		foreach x of local xlist {
			local ++k
			tempvar x`k'
			generate double `x`k'' = D.`x'
			local wv `wv' `x`k''
			local iv `iv' `x`k''
			local names `names' `x'
		}
		local K : word count `wv'
		replace `touse' = `per' >= `lags' + 2 & !`new'
		markout `touse' `dy' `wv'
		count if `touse'
		local N = r(N)
		if `N' == 0 {
			noisily error 2000
		}
		by `pid': generate byte `one' = sum(`touse')
		by `pid': replace `one' = _n == _N & `one' > 0
		count if `one'
		local N_g = r(N)
		* GMM columns: the levels of y at lags 2 ... maxldep for each period
		local tmin = `lags' + 2
		local zv
		local tm
		local lv
		local nz 0
		forvalues p = `tmin'/`tmax' {
			local top = `p' - 1
			if `maxldep' > 0 {
				local top = min(`top', `maxldep')
			}
			forvalues l = 2/`top' {
				local zv `zv' `y'
				local tm `tm' `p'
				local lv `lv' `l'
				local ++nz
			}
		}
		if `nz' == 0 {
			noisily di as err "no instruments: too few periods"
			exit 459
		}
		local ni : word count `iv'
		local L = `nz' + `ni'
		if `L' < `K' {
			noisily di as err "fewer instruments than coefficients"
			exit 481
		}
		local zopt zimat(`hz') zivars(zv) timac(tm) lvmac(lv) indmac(iv) indwords(`ni') ///
			touse(`touse') ivar(`pid') tvar(`per') imax(`imax') tmin(`tmin') tmax(`tmax') ///
			lags(`lags') zwords(`nz')
		tempname zi1 zi2 zi3 zi4
		_xtzw `dy', `zopt' wvmac(wv) wwords(`K') aname(`a') zwname(`zw') zyname(`zy') ///
			hzname(`zi1') hztname(`zi2') zitname(`zi3')
		* one step: the weights are the inverse of sum Z_i'H Z_i
		matrix `ia' = syminv(`a')
		_zodarer_syminv `B' `zw'' * `ia' * `zw'
		matrix `b' = (`B' * `zw'' * `ia' * `zy')'
		_zodarer_res `ehat' `dy' `b' `wv'
		_xta2 `ehat', `zopt' a2name(`A2') hzname(`zi4')
		matrix `W' = syminv(`A2')
		if "`twostep'" == "" {
			matrix `V' = `B' * `zw'' * `ia' * `A2' * `ia' * `zw' * `B'
			matrix `V' = (`V' + `V'')/2
			_xtzv `ehat', `zopt' zvname(`h')
		}
		else {
			_zodarer_syminv `V' `zw'' * `W' * `zw'
			matrix `b' = (`V' * `zw'' * `W' * `zy')'
			_zodarer_res `e2' `dy' `b' `wv'
			_xtzv `e2', `zopt' zvname(`h')
		}
		matrix `sarg' = `h'' * `W' * `h'
		local sargan = `sarg'[1,1]
		* With no fewer instruments than groups the one-step statistic
		* h' (sum h_i h_i')^-1 h, h = sum h_i, is the number of groups
		* whatever the data (the h_i span the space the inverse acts on):
		* it tests nothing and is not reported (the header's note).
		if "`twostep'" == "" & `L' >= `N_g' {
			local sargan = .
		}
		* the observations of the equations used, for e(sample)
		tempname kv
		kova: `kv' = tv_data(., "`obsno'", "`touse'")
	}
	restore
	quietly generate byte `es' = 0
	kova: tv_store(`kv', "`es'", J(rows(`kv'), 1, 1)); rmexternal("`kv'")
	matrix colnames `b' = `names'
	matrix colnames `V' = `names'
	matrix rownames `V' = `names'
	ereturn post `b' `V', depname(`y') obs(`N') esample(`es')
	ereturn scalar N_g = `N_g'
	ereturn scalar sargan = `sargan'
	ereturn scalar df_sargan = `L' - `K'
	ereturn scalar zrank = `L'
	ereturn scalar t_max = `tmax'
	ereturn local ivar "`i'"
	ereturn local tvar "`t'"
	ereturn local depvar "`y'"
	ereturn local twostep "`twostep'"
	ereturn local vcetype = cond("`twostep'" == "", "Robust", "")
	ereturn local cmd "zodarer"
	_zodarer_header
	ereturn display, level(`level')
end

* residuals of the differenced equation: e = dy - W b (missing stays missing)
program define _zodarer_res
	gettoken e 0 : 0
	gettoken dy 0 : 0
	gettoken b 0 : 0
	local k 0
	local fit 0
	foreach w of local 0 {
		local ++k
		local fit `fit' + `b'[1,`k'] * `w'
	}
	generate double `e' = `dy' - (`fit')
end

* M = syminv() of a product that is symmetric but for rounding
program define _zodarer_syminv
	gettoken M 0 : 0
	matrix `M' = `0'
	matrix `M' = syminv((`M' + `M'')/2)
end

program define _zodarer_header
	di
	di as txt "Difference GMM for dynamic panels, " cond("`e(twostep)'" == "", "one-step", "two-step") ///
		_col(49) "Number of obs" _col(67) "= " as res %9.0g e(N)
	di as txt "Panel variable: " as res "`e(ivar)'" as txt _col(49) "Number of groups" _col(67) "= " ///
		as res %9.0g e(N_g)
	di as txt "Instruments: " as res e(zrank) as txt _col(49) "Sargan chi2(" as res e(df_sargan) as txt ")" ///
		_col(67) "= " as res %9.2f e(sargan)
	* the notes follow from the instrument and group counts alone
	local L = e(zrank)
	local G = e(N_g)
	if "`e(twostep)'" == "" & `L' >= `G' {
		di as txt "note: Sargan statistic not reported: with `L' instruments for `G' groups"
		di as txt "      it equals the number of groups whatever the data"
	}
	if "`e(twostep)'" != "" & `L' > `G' {
		di as txt "note: with `L' instruments for `G' groups the weighting matrix A2 is singular;"
		di as txt "      the two-step estimates use a generalized inverse of it"
	}
end
