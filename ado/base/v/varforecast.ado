*! varforecast: dynamic forecasts after var, with standard errors that include the coefficient uncertainty
program define varforecast
	version 10
	if "`e(cmd)'" != "var" {
		error 301
	}
	gettoken stub 0 : 0, parse(" ,")
	if "`stub'" == "" | "`stub'" == "," {
		di as err "stub required"
		exit 100
	}
	confirm name `stub'
	syntax , Step(integer)
	if `step' < 1 {
		di as err "step() must be at least 1"
		exit 198
	}
	local tvar : char _dta[_TStvar]
	local pvar : char _dta[_TSpanel]
	if "`tvar'" == "" {
		di as err "time variable not set"
		exit 111
	}
	if "`pvar'" != "" {
		di as err "forecasts of panel data not available"
		exit 199
	}
	local dep `e(depvar)'
	local K : word count `dep'
	foreach y of local dep {
		confirm new variable `stub'_`y' `stub'_`y'_se
	}
	local T = e(N)
	local cons = cond("`e(nocons)'" == "", 1, 0)
	tempvar touse obs
	quietly gen byte `touse' = e(sample)
	quietly gen long `obs' = _n
	quietly summarize `obs' if `touse', meanonly
	local last = r(max)
	local end = `last' + `step'
	if _N < `end' {
		local delta : char _dta[_TSdelta]
		if "`delta'" == "" {
			local delta 1
		}
		local n0 = _N
		quietly set obs `end'
		quietly replace `tvar' = `tvar'[_n - 1] + `delta' in `=`n0' + 1'/`end'
		quietly replace `touse' = 0 in `=`n0' + 1'/`end'
		sort `tvar'
	}

	* the forecasts: one score line per equation, its lags read from the
	* forecast variables, observation by observation
	tempname b Ma
	matrix `b' = e(b)
	local eqs : coleq `b'
	local nms : colnames `b'
	local nb = colsof(`b')
	foreach y of local dep {
		quietly gen double `stub'_`y' = `y' in 1/`last'
	}
	tempfile grp
	tempname fh
	file open `fh' using `"`grp'"', write text
	file write `fh' "_byobs {" _n
	local j 0
	foreach y of local dep {
		local ++j
		tempname b`j'
		local newnames
		forvalues c = 1/`nb' {
			local eq : word `c' of `eqs'
			if "`eq'" == "`y'" {
				local nm : word `c' of `nms'
				if "`nm'" != "_cons" {
					gettoken op v : nm, parse(".")
					local v = substr("`v'", 2, .)
					local nm `op'.`stub'_`v'
				}
				local newnames `newnames' `nm'
				matrix `b`j'' = nullmat(`b`j''), `b'[1, `c']
			}
		}
		matrix colnames `b`j'' = `newnames'
		file write `fh' "score `stub'_`y' = `b`j''" _n
	}
	file write `fh' "} in `=`last' + 1'/`end'" _n
	file close `fh'
	run `"`grp'"'
	foreach y of local dep {
		quietly replace `stub'_`y' = . in 1/`last'
	}

	* the standard errors: MSE(h) + OMh / T, OMh the coefficient term
	_var_ma, prefix(`Ma') steps(`step')
	local p = r(p)
	local k = `cons' + `K' * `p'
	tempname B Bj Bt V2 Pm O MSE qt zt tempa tempb tempc work
	matrix `B' = J(`k', `k', 0)
	if `cons' {
		matrix `B'[1, 1] = 1
		forvalues j = 1/`K' {
			matrix `B'[1 + `j', 1] = `Ma'nu[`j', 1]
		}
	}
	forvalues l = 1/`p' {
		forvalues j = 1/`K' {
			forvalues v = 1/`K' {
				matrix `B'[`cons' + `j', `cons' + (`l' - 1) * `K' + `v'] = `Ma'A`l'[`j', `v']
			}
		}
	}
	forvalues r = `=`cons' + `K' + 1'/`k' {
		matrix `B'[`r', `r' - `K'] = 1
	}
	matrix `Bj' = I(`k')
	forvalues s = 0/`=`step' - 1' {
		matrix `Bt'`s' = `Bj''
		matrix `Bj' = `B' * `Bj'
	}
	* V in the layout of the forecast term: regressor-major, equations fastest
	local zlist
	local znames
	if `cons' {
		local znames _cons
	}
	forvalues l = 1/`p' {
		local op = cond(`l' == 1, "L", "L`l'")
		foreach v of local dep {
			local zlist `zlist' `op'.`v'
			local znames `znames' `op'.`v'
		}
	}
	matrix `Pm' = J(`nb', `k' * `K', 0)
	forvalues r = 1/`k' {
		local zn : word `r' of `znames'
		forvalues e = 1/`K' {
			local ye : word `e' of `dep'
			local c = colnumb(`b', "`ye':`zn'")
			if `c' < . {
				matrix `Pm'[`c', (`r' - 1) * `K' + `e'] = 1
			}
		}
	}
	matrix `V2' = `Pm'' * e(V) * `Pm'
	matrix `MSE' = J(`K', `K', 0)
	matrix `O' = J(`K', `K', 0)
	forvalues h = 1/`step' {
		matrix `MSE' = `MSE' + `Ma'Phi`=`h' - 1' * e(Sigma) * `Ma'Phi`=`h' - 1''
		_varfstd `zlist', qt(`qt') zt(`zt') btp(`Bt') theta(`Ma'Phi) omh(`O') v2(`V2') tempa(`tempa') tempb(`tempb') tempc(`tempc') work(`work') touse(`touse') constant(`cons') step(`h') eqs(`K') vcols(`=`k' * `K'')
		local j 0
		foreach y of local dep {
			local ++j
			if `h' == 1 {
				quietly gen double `stub'_`y'_se = .
			}
			quietly replace `stub'_`y'_se = sqrt(`MSE'[`j', `j'] + `O'[`j', `j'] / `T') in `=`last' + `h''
		}
	}
end
