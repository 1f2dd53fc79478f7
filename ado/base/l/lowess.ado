*! lowess: locally weighted smooth of one variable on another, drawn or stored
program define lowess, rclass
	version 10
	syntax varlist(min=2 max=2 numeric) [if] [in] [, Bwidth(real .8) Mean NOWeight LOgit ADJust /*
		*/ GENerate(string) NOGRaph *]
	marksample touse
	tokenize `varlist'
	local y `1'
	local x `2'
	if `"`generate'"' != "" {
		confirm new variable `generate'
		local ng : word count `generate'
		if `ng' != 1 {
			error 103
		}
	}
	quietly count if `touse'
	if r(N) == 0 {
		error 2000
	}
	local nobs = r(N)
	tempvar s
	quietly generate double `s' = .
	_LOWESS `y' `x' if `touse', lowess(`s') bwidth(`bwidth') `mean' `noweight'
	* adjust: the smooth rescaled to the mean of y; logit: the smooth as
	* logits, kept within 1/N of 0 and 1
	if "`adjust'" != "" {
		quietly summarize `y' if `touse' & `s' < ., meanonly
		local my = r(mean)
		quietly summarize `s' if `touse', meanonly
		quietly replace `s' = `s' * `my' / r(mean) if `touse'
	}
	if "`logit'" != "" {
		local eps = 1 / `nobs'
		quietly replace `s' = `eps' if `s' < `eps' & `touse'
		quietly replace `s' = 1 - `eps' if `s' > 1 - `eps' & `s' < . & `touse'
		quietly replace `s' = ln(`s' / (1 - `s')) if `touse'
	}
	label variable `s' "lowess `y' `x'"
	if "`nograph'" == "" {
		if "`logit'" != "" {
			graph7 `s' `x' if `touse', connect(l) symbol(i) sort `options'
		}
		else {
			local ylab : variable label `y'
			if `"`ylab'"' == "" {
				local ylab `y'
			}
			graph7 `y' `s' `x' if `touse', connect(.l) symbol(oi) sort l1title(`"`ylab'"') `options'
		}
	}
	if `"`generate'"' != "" {
		quietly generate double `generate' = `s'
		label variable `generate' "lowess `y' `x'"
	}
	return scalar N = `nobs'
	return scalar bwidth = `bwidth'
end
