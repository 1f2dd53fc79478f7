*! _xtre: the random-intercept fits of xtlogit, xtprobit, xtclog, xtpoiss and xtintreg by Newton's method over _XTLLCalc
program define _xtre, eclass
	version 10
	gettoken cmd 0 : 0
	gettoken fam 0 : 0
	local rest = trim(`"`0'"')
	if `"`rest'"' == "" | substr(`"`rest'"', 1, 1) == "," {
		if "`e(cmd)'" != "`cmd'" {
			error 301
		}
		syntax [, Level(cilevel)]
		_xtre_table `level'
		exit
	}
	syntax varlist(numeric) [if] [in] [, I(varname numeric) QUAD(integer 12) INTMethod(string) ///
		OFFset(varname numeric) noCONstant ITERate(integer 100) noLOg Level(cilevel)]
	local ndep = cond("`fam'" == "intreg", 2, 1)
	if `: word count `varlist'' < `ndep' {
		error 102
	}
	if "`i'" == "" {
		local i : char _dta[_TSpanel]
		if "`i'" == "" {
			di as err "i() required"
			exit 100
		}
		confirm numeric variable `i'
	}
	if "`intmethod'" == "" | "`intmethod'" == "mvaghermite" {
		local adapt "madapt"
	}
	else if "`intmethod'" == "ghermite" {
		local adapt "noadapt"
	}
	else if "`intmethod'" == "aghermite" {
		local adapt
	}
	else {
		di as err "intmethod() must be mvaghermite, aghermite or ghermite"
		exit 198
	}
	if `quad' < 1 | `quad' > 195 {
		di as err "quad() must be between 1 and 195"
		exit 198
	}
	if `iterate' < 0 {
		di as err "iterate() must be between 0 and 16000"
		exit 198
	}
	if "`fam'" == "intreg" {
		gettoken y1 varlist : varlist
		gettoken y2 x : varlist
		marksample touse, novarlist
		markout `touse' `x' `i' `offset'
		quietly replace `touse' = 0 if `y1' >= . & `y2' >= .
		quietly replace `touse' = 0 if `y1' < . & `y2' < . & `y2' < `y1'
		local deps `y1' `y2'
	}
	else {
		gettoken y1 x : varlist
		marksample touse
		markout `touse' `i' `offset'
		local deps `y1'
	}
	* the fit begins: earlier results go, so a fit that is refused or fails
	* leaves none
	ereturn clear
	quietly count if `touse'
	if r(N) == 0 {
		error 2000
	}
	* an outcome the likelihood cannot fit runs a coefficient off to
	* infinity: refused, as the cross-section fits refuse it
	if "`fam'" == "intreg" {
		quietly count if `touse' & `y1' < . & `y2' < .
		if r(N) == 0 {
			di as err "no uncensored or interval observations"
			exit 2000
		}
	}
	else if "`fam'" == "poisson" {
		quietly count if `touse' & `y1' != 0
		if r(N) == 0 {
			di as err "outcome is zero in every observation"
			exit 2000
		}
	}
	else {
		quietly count if `touse' & `y1' != 0
		local n1 = r(N)
		quietly count if `touse'
		if `n1' == 0 | `n1' == r(N) {
			di as err "outcome does not vary"
			exit 2000
		}
		quietly count if `touse' & `y1' != 0 & `y1' != 1
		if r(N) {
			di as txt "note: `y1' has values other than 0 and 1; nonzero values are taken as 1"
		}
	}
	local x = trim("`x'")
	local kx : word count `x'
	local names
	foreach v of local x {
		local names `names' `y1':`v'
	}
	if "`constant'" == "" {
		local names `names' `y1':_cons
		local cons 1
	}
	else {
		local cons 0
	}
	if "`fam'" == "intreg" {
		local names `names' sigma_u:_cons sigma_e:_cons
		local nanc 2
	}
	else {
		local names `names' lnsig2u:_cons
		local nanc 1
	}
	local nb = `kx' + `cons'
	local K = `nb' + `nanc'
	if `nb' == 0 {
		di as err "no regression coefficients: give a covariate or the constant"
		exit 102
	}
	tempname b bn g H gn Hn V t f fn f0 d crit Ds S L
	tempvar xb w ll s h ct lf
	tempfile fitted
	preserve
	quietly keep if `touse'
	sort `i', stable
	quietly {
		generate double `xb' = 0
		generate byte `w' = 1
		generate double `ll' = .
		generate double `s' = 1
		generate double `h' = 0
		generate double `lf' = 0
		count
		local N = r(N)
		tempvar first
		by `i': generate byte `first' = _n == 1
		count if `first'
		local N_g = r(N)
		drop `first'
	}
	local cv
	if "`fam'" == "intreg" {
		quietly generate byte `ct' = cond(`y1' == `y2', 1, cond(`y1' >= ., 2, cond(`y2' >= ., 3, 4)))
		local cv cvar(`ct')
	}
	* starting values: no covariate effect, the constant from the outcome's mean
	forvalues j = 1/`K' {
		local v`j' 0
	}
	if "`fam'" == "poisson" & `cons' {
		* the constant of the mean count, the offset's exposure taken out
		quietly summarize `y1', meanonly
		local mu = max(r(mean), 1e-8)
		if "`offset'" != "" {
			tempvar ex
			quietly generate double `ex' = exp(`offset')
			quietly summarize `ex', meanonly
			if r(mean) > 0 & r(mean) < . {
				local mu = `mu'/r(mean)
			}
		}
		local v`nb' : display %21.0g ln(`mu')
	}
	if "`fam'" == "intreg" {
		tempvar mid
		quietly generate double `mid' = cond(`y1' >= ., `y2', cond(`y2' >= ., `y1', (`y1' + `y2')/2))
		quietly summarize `mid'
		local sd = cond(r(sd) > 0 & r(sd) < ., r(sd), 1)
		if `cons' {
			local v`nb' : display %21.0g r(mean)
		}
		* the standard deviations within and between panels
		tempvar pm dev
		quietly by `i': generate double `pm' = sum(`mid')/_n
		quietly by `i': replace `pm' = `pm'[_N]
		quietly generate double `dev' = `mid' - `pm'
		quietly summarize `dev'
		local se = cond(r(sd) > 0 & r(sd) < ., r(sd), `sd'/sqrt(2))
		quietly summarize `pm'
		local su = sqrt(max(r(Var) - `se'^2*`N_g'/`N', (`sd'/10)^2))
		local v`=`nb'+1' : display %21.0g `su'
		local v`=`nb'+2' : display %21.0g `se'
	}
	local init `v1'
	forvalues j = 2/`K' {
		local init `init', `v`j''
	}
	matrix `b' = (`init')
	local offo = cond("`offset'" != "", "offset(`offset')", "")
	* the engines subtract each panel's log probability at a point near its
	* integrand's peak inside their exponentials (logF()), so that the
	* likelihoods of long panels and large counts do not underflow
	local lfargs `lf' `fam' `i' `xb' `y1' `=cond("`fam'" == "intreg", "`y2' `ct'", ". .")'
	if "`fam'" != "intreg" {
		* the variance parameter's start from a grid over rho
		tempname rr
		_xtre_xb `b' "`x'" `cons' `nb' "`offset'" `xb'
		_xtre_logf `lfargs' `h' `b'
		quietly _GetRho `y1' `x', ivar(`i') w(`w') b(`b') rho(`rr') `fam' quad(`quad') ///
			nolog `constant' logF(`lf') `offo'
	}
	* the point of each panel's scale: the mode of its integrand (_GetAdap,
	* whose modes are the adaptive points themselves with aghermite), or
	* with mvaghermite the posterior mean of the last evaluation, the mode
	* at the start
	local hl `h'
	if "`adapt'" == "noadapt" {
		tempvar sl hl
		quietly generate double `sl' = 1
		quietly generate double `hl' = 0
		local pre _GetAdap `deps' `x', shat(`sl') hh(`hl') ivar(`i') `fam' `cv' `constant' `offo'
	}
	else {
		local pre _GetAdap `deps' `x', shat(`s') hh(`h') ivar(`i') `fam' `cv' `constant' `offo'
	}
	local calc _XTLLCalc `deps' `x', xbeta(`xb') w(`w') lnf(`ll') ivar(`i') `fam' `cv' quad(`quad') ///
		shat(`s') hh(`h') `adapt' `constant'
	local fix
	if "`adapt'" == "madapt" {
		_xtre_xb `b' "`x'" `cons' `nb' "`offset'" `xb'
		_xtre_logf `lfargs' `h' `b'
		`pre' b(`b') logF(`lf')
		* a panel whose posterior moments the adaptive step cannot find
		* (a long panel or large counts: its points come back at scale 1,
		* location 0, the plain rule) takes the mode and curvature of its
		* integrand instead, the points of aghermite
		tempvar sa ha
		quietly generate double `sa' = 1
		quietly generate double `ha' = 0
		local fix `s' `h' `sa' `ha'
		local adap _GetAdap `deps' `x', shat(`sa') hh(`ha') ivar(`i') `fam' `cv' `constant' `offo'
		local calcf _XTLLCalc `deps' `x', xbeta(`xb') w(`w') lnf(`ll') ivar(`i') `fam' `cv' quad(`quad') ///
			shat(`s') hh(`h') `constant'
		local pre
	}
	* A step is taken when the likelihood with the points moved to the new
	* coefficients is no lower; else when the likelihood with the points
	* of the coefficients it starts from, whose gradient and Hessian chose
	* it, is no lower. The gradient ignores how the points move, so near
	* the maximum the first test can refuse every Newton step while the
	* second lets the loop reach a zero gradient.
	local fixed = "`adapt'" != "noadapt"
	tempvar s0 h0
	quietly generate double `s0' = 1
	quietly generate double `h0' = 0
	local calc0 _XTLLCalc `deps' `x', xbeta(`xb') w(`w') lnf(`ll') ivar(`i') `fam' `cv' quad(`quad') ///
		shat(`s0') hh(`h0') `constant' todo(0)
	_xtre_eval `b' `g' `H' `f' "`x'" `cons' `nb' "`offset'" `xb' `ll' `"`calc'"' `"`pre'"' `"`lfargs' `hl'"' `"`fix'"' `"`adap'"' `"`calcf'"'
	local iter 0
	local conv 0
	local pending 0
	local rc 0
	while 1 {
		if "`log'" == "" {
			di as txt "Iteration `iter':" _col(16) "log likelihood = " as res %12.0g scalar(`f')
		}
		if scalar(`f') >= . {
			local rc 430
			continue, break
		}
		capture matrix `V' = syminv(`H')
		if _rc {
			local rc 430
			continue, break
		}
		matrix `d' = `g' * `V'
		matrix `crit' = `d' * `g''
		* where the negative Hessian is not positive definite (far from
		* the maximum) the step is damped
		local pd = `crit'[1,1] > 0
		local hmax 0
		forvalues j = 1/`K' {
			local hmax = max(`hmax', abs(`H'[`j',`j']))
		}
		* a direction without curvature or slope (the variance of the
		* intercept run off towards 0, as with a single panel) stays where
		* it is while the others take the Newton step; any other direction
		* the inverse drops or makes negative takes the damped step
		forvalues j = 1/`K' {
			if `V'[`j',`j'] < 0 | (`V'[`j',`j'] == 0 & !(abs(`H'[`j',`j']) <= 1e-12*`hmax' & abs(`g'[1,`j']) <= 1e-8)) {
				local pd 0
			}
		}
		* The step there is the damped Newton step of the other likelihood
		* words: (H + lambda D) d = g, D the magnitudes of H's diagonal,
		* with the smallest lambda = 1e-3, 1e-2, ... for which H + lambda D
		* is positive definite, measured on H scaled to a unit diagonal. Each
		* coefficient moves by its own curvature: a step along the gradient
		* over the largest curvature would creep where the curvature is
		* small (the variance of the intercept after a first Newton step
		* that overshoots it towards 0, where the likelihood is convex in it).
		if !`pd' {
			matrix `Ds' = J(1, `K', 1)
			forvalues j = 1/`K' {
				if abs(`H'[`j',`j']) > 0 & abs(`H'[`j',`j']) < . {
					matrix `Ds'[1,`j'] = 1/sqrt(abs(`H'[`j',`j']))
				}
			}
			matrix `Ds' = diag(`Ds')
			matrix `S' = `Ds' * `H' * `Ds'
			matrix `S' = (`S' + `S'')/2
			local ok 0
			forvalues k = -3/11 {
				capture matrix `L' = cholesky(`S' + 10^`k' * I(`K'))
				if !_rc {
					matrix `d' = `g' * `Ds' * syminv(`S' + 10^`k' * I(`K')) * `Ds'
					local ok 1
					continue, break
				}
			}
			if !`ok' {
				* no damping serves (missing values in H): the gradient
				* over the largest curvature
				matrix `d' = `g' / max(`hmax', 1)
			}
			matrix `crit' = (1)
		}
		* converged when the scaled gradient is below 1e-5 after a step that
		* moved the coefficients by less than 1e-4 or the log likelihood by
		* less than 1e-9, both relative, as the maximiser of the other
		* likelihood words judges it: a likelihood recomputed with moved
		* adaptive points changes by a small noise of its own, which a test
		* of equality to 1e-13 could not get under
		if `iter' > 0 & (`crit'[1,1] < 1e-14 | (`pending' & `crit'[1,1] < 1e-5)) {
			local conv 1
			continue, break
		}
		if `iter' >= `iterate' {
			continue, break
		}
		scalar `t' = 1
		local halv 0
		if `fixed' {
			quietly replace `s0' = `s'
			quietly replace `h0' = `h'
		}
		while 1 {
			matrix `bn' = `b' + scalar(`t') * `d'
			_xtre_eval `bn' `gn' `Hn' `fn' "`x'" `cons' `nb' "`offset'" `xb' `ll' `"`calc'"' `"`pre'"' `"`lfargs' `hl'"' `"`fix'"' `"`adap'"' `"`calcf'"'
			if scalar(`fn') < . & scalar(`fn') >= scalar(`f') - 1e-10*abs(scalar(`f')) {
				continue, break
			}
			if `fixed' {
				_xtre_eval `bn' `gn' `Hn' `f0' "`x'" `cons' `nb' "`offset'" `xb' `ll' `"`calc0'"' "" `"`lfargs' `h0'"'
				if scalar(`f0') < . & scalar(`f0') >= scalar(`f') - 1e-10*abs(scalar(`f')) {
					* the points at bn again, with the gradient and Hessian there
					_xtre_eval `bn' `gn' `Hn' `fn' "`x'" `cons' `nb' "`offset'" `xb' `ll' `"`calc'"' `"`pre'"' `"`lfargs' `hl'"' `"`fix'"' `"`adap'"' `"`calcf'"'
					continue, break
				}
			}
			local ++halv
			if `halv' > 50 {
				local rc 430
				continue, break
			}
			scalar `t' = scalar(`t')/2
		}
		if `rc' {
			continue, break
		}
		local cmax 0
		forvalues j = 1/`K' {
			local cmax = max(`cmax', abs(`bn'[1,`j'] - `b'[1,`j'])/(abs(`b'[1,`j']) + 1))
		}
		local pending = `cmax' < 1e-4 | abs(scalar(`fn') - scalar(`f'))/(abs(scalar(`f')) + 1) < 1e-9
		matrix `b' = `bn'
		matrix `g' = `gn'
		matrix `H' = `Hn'
		scalar `f' = scalar(`fn')
		local ++iter
	}
	* The gradient of _XTLLCalc holds the adaptive points where they are,
	* so the loop ends where the score at those points vanishes; the
	* likelihood whose points move with the coefficients peaks a little
	* apart (by the quadrature's own error). A Newton step on its central
	* difference quotients, with the loop's Hessian, ends there; it stands
	* when it raises that likelihood (the variables the evaluations leave
	* behind are not read again).
	if `conv' & `fixed' & !`rc' {
		tempname bq fq fm gq
		local calcq `"`calc' todo(0)"'
		local calcfq = cond(`"`calcf'"' != "", `"`calcf' todo(0)"', "")
		matrix `gq' = `g'
		forvalues j = 1/`K' {
			local e = 1e-5*(abs(`b'[1,`j']) + 1)
			matrix `bq' = `b'
			matrix `bq'[1,`j'] = `b'[1,`j'] + `e'
			_xtre_eval `bq' `gn' `Hn' `fq' "`x'" `cons' `nb' "`offset'" `xb' `ll' `"`calcq'"' `"`pre'"' `"`lfargs' `hl'"' `"`fix'"' `"`adap'"' `"`calcfq'"'
			matrix `bq'[1,`j'] = `b'[1,`j'] - `e'
			_xtre_eval `bq' `gn' `Hn' `fm' "`x'" `cons' `nb' "`offset'" `xb' `ll' `"`calcq'"' `"`pre'"' `"`lfargs' `hl'"' `"`fix'"' `"`adap'"' `"`calcfq'"'
			matrix `gq'[1,`j'] = (scalar(`fq') - scalar(`fm'))/(2*`e')
		}
		matrix `bn' = `b' + `gq' * `V'
		local cmax 0
		forvalues j = 1/`K' {
			local cmax = max(`cmax', abs(`bn'[1,`j'] - `b'[1,`j'])/(abs(`b'[1,`j']) + 1))
		}
		* a longer step is no such correction but the quotients' noise
		* along a direction without curvature
		if `cmax' < 1e-4 {
			_xtre_eval `bn' `gn' `Hn' `fn' "`x'" `cons' `nb' "`offset'" `xb' `ll' `"`calc'"' `"`pre'"' `"`lfargs' `hl'"' `"`fix'"' `"`adap'"' `"`calcf'"'
			capture matrix `d' = syminv(`Hn')
		}
		if `cmax' < 1e-4 & !_rc & scalar(`fn') < . & scalar(`fn') >= scalar(`f') {
			matrix `b' = `bn'
			matrix `g' = `gn'
			matrix `H' = `Hn'
			matrix `V' = `d'
			scalar `f' = scalar(`fn')
		}
	}
	restore
	if `rc' {
		ereturn clear
		if `rc' == 430 {
			di as err "flat region resulting in a missing likelihood"
		}
		exit `rc'
	}
	matrix colnames `b' = `names'
	matrix colnames `V' = `names'
	matrix rownames `V' = `names'
	ereturn post `b' `V', depname(`y1') obs(`N') esample(`touse')
	ereturn scalar ll = scalar(`f')
	ereturn scalar N_g = `N_g'
	ereturn scalar k = `K'
	ereturn scalar n_quad = `quad'
	ereturn scalar ic = `iter'
	ereturn scalar converged = `conv'
	if "`fam'" == "intreg" {
		ereturn scalar sigma_u = abs(_b[sigma_u:_cons])
		ereturn scalar sigma_e = abs(_b[sigma_e:_cons])
		ereturn local depvar "`y1' `y2'"
	}
	else {
		ereturn scalar sigma_u = exp(_b[lnsig2u:_cons]/2)
		ereturn local depvar "`y1'"
	}
	ereturn local ivar "`i'"
	ereturn local offset "`offset'"
	ereturn local intmethod = cond("`adapt'" == "noadapt", "ghermite", cond("`adapt'" == "", "aghermite", "mvaghermite"))
	ereturn local family "`fam'"
	ereturn local cmd "`cmd'"
	_xtre_table `level'
end

* The log likelihood, gradient and negative Hessian at b: the linear
* predictor from b, then _XTLLCalc with its adaptive points recomputed
* (by the posterior moments, or by the modes of pre, _GetAdap); each
* panel's scale from the locations it is given (lfargs and the location
* variable, for _xtre_logf). fix names the points and the scratch of adap
* (_GetAdap) for the panels whose posterior moments were not found, then
* evaluated by calcf at the points as they stand.
program define _xtre_eval
	args b g H f x cons nb offset xb ll calc pre lfargs fix adap calcf
	_xtre_xb `b' "`x'" `cons' `nb' "`offset'" `xb'
	local lf : word 1 of `lfargs'
	if `"`pre'"' != "" {
		_xtre_logf `lfargs' `b'
		`pre' b(`b') logF(`lf')
	}
	_xtre_logf `lfargs' `b'
	`calc' b(`b') g(`g') negH(`H') logF(`lf')
	if `"`fix'"' != "" {
		tokenize `fix'
		tempvar m
		quietly generate byte `m' = `1' == 1 & `2' == 0
		quietly count if `m'
		if r(N) {
			`adap' b(`b') logF(`lf')
			quietly replace `1' = `3' if `m'
			quietly replace `2' = `4' if `m'
			_xtre_logf `lfargs' `b'
			`calcf' b(`b') g(`g') negH(`H') logF(`lf')
		}
	}
	scalar `f' = `ll'[_N]
end

* The linear predictor at b
program define _xtre_xb
	args b x cons nb offset xb
	quietly replace `xb' = 0
	local j 0
	foreach v of local x {
		local ++j
		quietly replace `xb' = `xb' + `b'[1, `j'] * `v'
	}
	if `cons' {
		quietly replace `xb' = `xb' + `b'[1, `nb']
	}
	if "`offset'" != "" {
		quietly replace `xb' = `xb' + `offset'
	}
end

* Each panel's log probability with its linear predictors moved by the
* panel's location h, into every observation of lf (0 where it cannot be
* formed). The data are sorted by the panel variable i.
program define _xtre_logf
	args lf fam i xb y1 y2 ct h b
	tempvar e q
	quietly {
		generate double `e' = `xb' + `h'
		if "`fam'" == "logit" {
			generate double `q' = cond(`y1' != 0, `e', -`e')
			replace `q' = cond(`q' > 0, -ln(1 + exp(-`q')), `q' - ln(1 + exp(`q')))
		}
		else if "`fam'" == "probit" {
			generate double `q' = lnnormal(cond(`y1' != 0, `e', -`e'))
		}
		else if "`fam'" == "cloglog" {
			generate double `q' = cond(`y1' == 0, -exp(`e'), cond(`e' < -20, `e' - exp(`e')/2, ln(invcloglog(`e'))))
		}
		else if "`fam'" == "poisson" {
			generate double `q' = `y1'*`e' - exp(`e') - lngamma(`y1' + 1)
		}
		else {
			local se = abs(`b'[1, colsof(`b')])
			generate double `q' = cond(`ct' == 1, -.5*(ln(2*_pi*`se'^2) + ((`y1' - `e')/`se')^2), ///
				cond(`ct' == 2, lnnormal((`y2' - `e')/`se'), cond(`ct' == 3, lnnormal((`e' - `y1')/`se'), ///
				ln(normal((`y2' - `e')/`se') - normal((`y1' - `e')/`se')))))
		}
		by `i': replace `lf' = sum(`q')
		by `i': replace `lf' = cond(`lf'[_N] < ., `lf'[_N], 0)
	}
end

* The header and the coefficient table of the results in e()
program define _xtre_table
	args level
	local title "Random-effects logistic regression"
	if "`e(family)'" == "probit" {
		local title "Random-effects probit regression"
	}
	else if "`e(family)'" == "cloglog" {
		local title "Random-effects complementary log-log regression"
	}
	else if "`e(family)'" == "poisson" {
		local title "Random-effects Poisson regression"
	}
	else if "`e(family)'" == "intreg" {
		local title "Random-effects interval regression"
	}
	di
	di as txt "`title'" _col(49) "Number of obs      =" as res %9.0g e(N)
	di as txt "Group variable: " as res abbrev("`e(ivar)'", 12) _col(49) as txt "Number of groups   =" as res %9.0g e(N_g)
	di as txt "Integration method: " as res "`e(intmethod)'" _col(49) as txt "Integration points =" as res %9.0g e(n_quad)
	di as txt "Log likelihood  = " as res %12.0g e(ll)
	if !e(converged) {
		di as txt "convergence not achieved"
	}
	di
	ereturn display, level(`level')
end
