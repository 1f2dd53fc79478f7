*! tsset: declare the data a time series (the time variable, and a panel variable); alone it shows the setting
program define tsset, rclass
	version 10
	syntax [varlist(numeric max=2 default=none)] [, Clear]
	if "`clear'" != "" {
		if "`varlist'" != "" {
			di as err "option clear may not be combined with a varlist"
			exit 198
		}
		char _dta[_TStvar]
		char _dta[_TSpanel]
		exit
	}
	if "`varlist'" == "" {
		local timevar : char _dta[_TStvar]
		local panelvar : char _dta[_TSpanel]
		if "`timevar'" == "" {
			di as err "time variable not set"
			exit 111
		}
		confirm numeric variable `timevar'
		if "`panelvar'" != "" {
			confirm numeric variable `panelvar'
		}
	}
	else {
		tokenize `varlist'
		if "`2'" != "" {
			local panelvar `1'
			local timevar `2'
		}
		else {
			local timevar `1'
		}
	}
	sort `panelvar' `timevar'
	tempvar dup
	quietly by `panelvar' `timevar': gen byte `dup' = _N > 1 if `timevar' < .
	quietly count if `dup' == 1
	if r(N) > 0 {
		di as err "repeated time values in sample"
		exit 451
	}
	char _dta[_TStvar] `timevar'
	char _dta[_TSpanel] `panelvar'
	if "`panelvar'" != "" {
		quietly summarize `panelvar'
		di as txt "       panel variable:  " as res "`panelvar'" as txt ", " as res r(min) as txt " to " as res r(max)
		return local panelvar `panelvar'
		return scalar imin = r(min)
		return scalar imax = r(max)
	}
	quietly summarize `timevar'
	di as txt "        time variable:  " as res "`timevar'" as txt ", " as res r(min) as txt " to " as res r(max)
	return local timevar `timevar'
	return scalar tmin = r(min)
	return scalar tmax = r(max)
end
