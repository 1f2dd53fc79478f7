*! pctile: a new variable holding the percentiles or quantiles of an expression
program define pctile
	version 10
	syntax anything(equalok) [if] [in] [fweight aweight pweight] ///
		[, Nquantiles(string) Percentiles(numlist) GENp(string) ALTdef]
	if "`weight'" != "" {
		local wgt "[`weight'`exp']"
	}
	marksample touse, novarlist
	local 0 "`anything'"
	syntax newvarname =/exp
	if "`genp'" != "" {
		confirm new variable `genp'
		* one name for both would leave the first made when the second fails
		if "`genp'" == "`varlist'" {
			display as error "`genp' already defined"
			exit 110
		}
	}
	local vtype `typlist'
	local newvar `varlist'
	tempvar x
	quietly generate double `x' = `exp' if `touse'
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
	local m 0
	while "`r(r`=`m'+1')'" != "" {
		local ++m
		tempname r`m'
		scalar `r`m'' = r(r`m')
	}
	if `m' > _N {
		display as error "`m' percentiles requested but only " _N " observations in memory"
		exit 198
	}
	quietly generate `vtype' `newvar' = .
	if "`genp'" != "" {
		quietly generate float `genp' = .
		local q = cond("`nquantiles'" == "", 2, real("`nquantiles'"))
	}
	forvalues i = 1/`m' {
		quietly replace `newvar' = `r`i'' in `i'
		if "`genp'" != "" {
			if "`percentiles'" != "" {
				local p : word `i' of `percentiles'
			}
			else {
				local p = 100*`i'/`q'
			}
			quietly replace `genp' = `p' in `i'
		}
	}
end
