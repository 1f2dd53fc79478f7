*! xtile: a new variable holding the quantile category of an expression
program define xtile
	version 10
	syntax anything(equalok) [if] [in] [fweight aweight pweight] ///
		[, Nquantiles(string) Percentiles(numlist) Cutpoints(varname numeric) ALTdef]
	if "`weight'" != "" {
		local wgt "[`weight'`exp']"
	}
	if "`cutpoints'" != "" & "`nquantiles'`percentiles'`altdef'`weight'" != "" {
		display as error "option cutpoints() may not be combined with other options or weights"
		exit 198
	}
	marksample touse, novarlist
	local 0 "`anything'"
	syntax newvarname =/exp
	local vtype `typlist'
	local newvar `varlist'
	tempvar x
	quietly generate double `x' = `exp' if `touse'
	local m 0
	if "`cutpoints'" != "" {
		local n = _N
		forvalues i = 1/`n' {
			if `cutpoints'[`i'] < . {
				local ++m
				tempname c`m'
				scalar `c`m'' = `cutpoints'[`i']
			}
		}
	}
	else {
		if "`nquantiles'" != "" {
			local nq "nquantiles(`nquantiles')"
		}
		if "`percentiles'" != "" {
			local pl "percentiles(`percentiles')"
		}
		_pctile `x' if `touse' `wgt', `nq' `pl' `altdef'
		* _pctile has said "no observations" when it posted nothing
		if "`r(r1)'" == "" {
			exit 2000
		}
		while "`r(r`=`m'+1')'" != "" {
			local ++m
			tempname c`m'
			scalar `c`m'' = r(r`m')
		}
	}
	* the category is one more than the number of cut points below the value
	quietly generate `vtype' `newvar' = 1 if `x' < .
	forvalues i = 1/`m' {
		quietly replace `newvar' = `newvar' + 1 if `x' < . & `x' > `c`i''
	}
end
