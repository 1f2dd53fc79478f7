*! kdensity: kernel density estimate of one variable, drawn or stored
program define kdensity, rclass
	version 10
	syntax varname(numeric) [if] [in] [fweight aweight iweight] [, Kernel(string) Width(string) /*
		*/ N(integer -1) AT(varname numeric) GENerate(string) NORmal NOGRaph *]
	marksample touse
	local x0 `varlist'
	* a width that is given must be a positive number
	if `"`width'"' != "" {
		capture confirm number `width'
		if _rc {
			display as error "option width() incorrectly specified"
			exit 198
		}
		if !(`width' > 0) {
			display as error "option width() requires positive values"
			exit 198
		}
	}
	* the kernel: its full name from a name or an abbreviation of one
	local kern epanechnikov
	if `"`kernel'"' != "" {
		local kern
		foreach k in epanechnikov biweight cosine gaussian parzen rectangle triangle epan2 {
			if `"`kernel'"' == substr("`k'", 1, length(`"`kernel'"')) & "`kern'" == "" {
				local kern `k'
			}
		}
		if "`kern'" == "" | length(`"`kernel'"') < 2 {
			display as error `"kernel(`kernel') invalid"'
			exit 198
		}
	}
	local ngen : word count `generate'
	if `ngen' != 0 & `ngen' != 2 - ("`at'" != "") {
		display as error "generate() takes " cond("`at'" != "", "one new name with at()", "two new names")
		exit 198
	}
	if `ngen' != 0 {
		confirm new variable `generate'
	}
	* the detailed summary takes no iweights; what is read from it (the
	* spread, the quartiles, the range, the mean) depends only on the
	* weights' relative sizes, so iweights are summarized as aweights
	local swgt `weight'
	if "`weight'" == "iweight" {
		local swgt aweight
	}
	quietly summarize `x0' [`swgt'`exp'] if `touse', detail
	if r(N) == 0 {
		error 2000
	}
	tempname mean sd min max iqr
	local nobs = r(N)
	scalar `mean' = r(mean)
	scalar `sd' = r(sd)
	scalar `min' = r(min)
	scalar `max' = r(max)
	scalar `iqr' = r(p75) - r(p25)
	* the width that is optimal for normal data, from the smaller of the
	* standard deviation and the interquartile range over 1.349
	if "`width'" == "" {
		tempname spread
		scalar `spread' = `sd'
		if `iqr' > 0 & `iqr' / 1.349 < `spread' {
			scalar `spread' = `iqr' / 1.349
		}
		local width = 0.9 * `spread' / `nobs'^(1/5)
		if !(`width' > 0) {
			local width = 1
		}
	}
	tempvar x d
	if "`at'" != "" {
		if `n' != -1 {
			display as error "n() and at() may not be combined"
			exit 198
		}
		quietly generate double `x' = `at'
		quietly count if `x' < .
		local n = r(N)
	}
	else {
		if `n' == -1 {
			local n = min(_N, 50)
		}
		if `n' < 2 | `n' > _N {
			display as error "n() must be between 2 and the number of observations"
			exit 198
		}
		quietly generate double `x' = `min' + (_n - 1) * (`max' - `min') / (`n' - 1) in 1/`n'
	}
	quietly generate double `d' = .
	_KDE `x0' [`weight'`exp'] if `touse', at(`x') kde(`d') width(`width') `kern'
	label variable `d' "Density"
	if "`nograph'" == "" {
		local xlab : variable label `x0'
		if `"`xlab'"' == "" {
			local xlab `x0'
		}
		label variable `x' `"`xlab'"'
		if "`normal'" != "" {
			tempvar nd
			quietly generate double `nd' = normalden(`x', `mean', `sd') if `x' < .
			label variable `nd' "Normal density"
			graph7 `d' `nd' `x', connect(ll) symbol(ii) sort l1title("Density") `options'
		}
		else {
			graph7 `d' `x', connect(l) symbol(i) sort l1title("Density") `options'
		}
	}
	if `ngen' == 2 {
		tokenize `generate'
		quietly generate double `1' = `x'
		quietly generate double `2' = `d'
		label variable `2' "Density"
	}
	else if `ngen' == 1 {
		quietly generate double `generate' = `d'
		label variable `generate' "Density"
	}
	return scalar N = `nobs'
	return scalar width = `width'
	return scalar n = `n'
	return local kernel `kern'
end
