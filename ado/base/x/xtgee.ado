*! xtgee: population-averaged panel models by generalized estimating equations; alone it shows the last results
program define xtgee, eclass
	version 10
	local rest = trim(`"`0'"')
	if `"`rest'"' == "" | substr(`"`rest'"', 1, 1) == "," {
		if "`e(cmd)'" != "xtgee" {
			error 301
		}
		syntax [, Level(cilevel)]
		_xtgee_table `level'
		exit
	}
	syntax varlist(numeric) [if] [in] [, I(varname numeric) T(varname numeric) Family(string) Link(string) ///
		Corr(string) ROBust ITERate(integer 100) TOLerance(real 1e-6) noLOg noCONstant Level(cilevel)]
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
	}
	* the family, with the binomial denominator and the negative binomial's k
	gettoken fam farg : family
	local farg = trim("`farg'")
	local nba 0
	local den 1
	local lfam = length("`fam'")
	if "`fam'" == "" | ("`fam'" == substr("gaussian", 1, max(3, `lfam')) & `lfam' >= 3) {
		local mvar gauss
		local dlink ident
	}
	else if `lfam' >= 1 & "`fam'" == substr("binomial", 1, max(1, `lfam')) {
		local mvar binom
		local dlink logit
		if "`farg'" != "" {
			capture confirm number `farg'
			if _rc {
				confirm numeric variable `farg'
			}
			local den `farg'
		}
	}
	else if `lfam' >= 1 & "`fam'" == substr("poisson", 1, max(1, `lfam')) {
		local mvar poiss
		local dlink log
	}
	else if `lfam' >= 3 & "`fam'" == substr("gamma", 1, max(3, `lfam')) {
		local mvar gamma
		local dlink recip
	}
	else if `lfam' >= 2 & "`fam'" == substr("nbinomial", 1, max(2, `lfam')) {
		local mvar nbinom
		local dlink log
		local nba = cond("`farg'" == "", 1, real("`farg'"))
		if `nba' >= . | `nba' <= 0 {
			di as err "family(nbinomial #) requires # > 0"
			exit 198
		}
	}
	else if `lfam' >= 2 & "`fam'" == substr("igaussian", 1, max(2, `lfam')) {
		local mvar igauss
		local dlink power
		local dpow -2
	}
	else {
		di as err "unknown family() `fam'"
		exit 198
	}
	* the link
	gettoken lk larg : link
	local larg = trim("`larg'")
	local pow 0
	local llk = length("`lk'")
	if "`lk'" == "" {
		local slink `dlink'
		if "`dlink'" == "power" {
			local pow `dpow'
		}
	}
	else if `llk' >= 1 & "`lk'" == substr("identity", 1, max(1, `llk')) {
		local slink ident
	}
	else if "`lk'" == "log" {
		local slink log
	}
	else if `llk' >= 4 & "`lk'" == substr("logit", 1, max(4, `llk')) {
		local slink logit
	}
	else if `llk' >= 1 & "`lk'" == substr("probit", 1, max(1, `llk')) {
		local slink probit
	}
	else if `llk' >= 1 & "`lk'" == substr("cloglog", 1, max(1, `llk')) {
		local slink cloglog
	}
	else if `llk' >= 1 & "`lk'" == substr("reciprocal", 1, max(1, `llk')) {
		local slink recip
	}
	else if "`lk'" == "power" | "`lk'" == "opower" {
		local slink `lk'
		local pow = real("`larg'")
		if `pow' >= . {
			di as err "link(`lk' #) requires a number"
			exit 198
		}
	}
	else {
		di as err "unknown link() `lk'"
		exit 198
	}
	if "`slink'" == "logit" | "`slink'" == "probit" | "`slink'" == "cloglog" | "`slink'" == "opower" {
		if "`mvar'" != "binom" {
			di as err "link(`lk') requires family(binomial)"
			exit 198
		}
	}
	* the working correlation
	gettoken cw carg : corr
	local carg = trim("`carg'")
	local lc = length("`cw'")
	local lag 1
	if "`cw'" == "" | (`lc' >= 3 & "`cw'" == substr("independent", 1, max(3, `lc'))) {
		local scorr indep
	}
	else if `lc' >= 3 & "`cw'" == substr("exchangeable", 1, max(3, `lc')) {
		local scorr exchan
	}
	else if "`cw'" == "ar" | (`lc' >= 3 & "`cw'" == substr("stationary", 1, max(3, `lc'))) | ///
		(`lc' >= 3 & "`cw'" == substr("nonstationary", 1, max(3, `lc'))) {
		local scorr = cond("`cw'" == "ar", "arm", cond(substr("`cw'", 1, 1) == "s", "statm", "nonst"))
		if "`carg'" != "" {
			capture confirm integer number `carg'
			if _rc | `carg' < 1 {
				di as err "corr(`cw' #) requires a positive integer"
				exit 198
			}
			local lag `carg'
		}
	}
	else if `lc' >= 3 & "`cw'" == substr("unstructured", 1, max(3, `lc')) {
		local scorr unstr
	}
	else if `lc' >= 3 & "`cw'" == substr("fixed", 1, max(3, `lc')) {
		local scorr fixed
		confirm matrix `carg'
		local fixmat `carg'
	}
	else {
		di as err "unknown corr() `cw'"
		exit 198
	}
	if `tolerance' <= 0 {
		di as err "tolerance() must be positive"
		exit 198
	}
	marksample touse
	markout `touse' `i' `t'
	capture confirm variable `den'
	if !_rc {
		markout `touse' `den'
	}
	gettoken y x : varlist
	local x = trim("`x'")
	local kx : word count `x'
	local cons = "`constant'" == ""
	local k = `kx' + `cons'
	if `k' == 0 {
		error 102
	}
	quietly count if `touse'
	local N = r(N)
	if `N' == 0 {
		error 2000
	}
	if `N' < `k' {
		error 2001
	}
	* the fit begins: earlier results go; an outcome (for the binomial its
	* proportion of the denominator) that does not vary leaves nothing to
	* fit: the scale is 0, or the constant runs off to infinity
	ereturn clear
	tempvar yv
	quietly generate double `yv' = cond("`mvar'" == "binom", `y'/`den', `y') if `touse'
	quietly summarize `yv', meanonly
	if r(min) == r(max) {
		di as err "outcome does not vary"
		exit 2000
	}
	drop `yv'
	tempvar one Nv mu e th pos order
	tempname b bn XX XY R A V phi p
	* the passes walk the panels in order: with every observation in the
	* sample the data in memory are sorted (at once when in order already)
	* and put back in their order at the end, else a sorted copy of the
	* sample serves
	local inplace = `N' == _N
	if `inplace' {
		local sorted : sortedby
		quietly generate long `order' = _n
	}
	else {
		preserve
		quietly keep if `touse'
	}
	if "`t'" != "" {
		sort `i' `t', stable
	}
	else {
		sort `i', stable
	}
	quietly {
		generate byte `one' = 1
		generate double `Nv' = `den'
		* the place of each observation in its panel
		by `i': generate long `pos' = _n
		count if `pos' == 1
		local N_g = r(N)
		if "`t'" != "" {
			summarize `t', meanonly
			generate long `th' = `t' - r(min) + 1
			by `i': replace `th' = . if _n > 1 & `t' == `t'[_n-1]
			count if `th' >= .
			if r(N) {
				noisily di as err "repeated time values within panel"
				_xtgee_back `inplace' `order' `sorted'
				exit 451
			}
			* the lag sums of corr(ar) and corr(stationary) pair neighbouring
			* observations, which are one time unit apart only without gaps
			if "`scorr'" == "arm" | "`scorr'" == "statm" {
				tempvar gap
				by `i': generate byte `gap' = _n > 1 & `th' - `th'[_n-1] > 1
				count if `gap'
				if r(N) {
					noisily di as err "corr(`corr') requires panels without gaps: `t' has gaps within some panels"
					_xtgee_back `inplace' `order' `sorted'
					exit 459
				}
			}
			summarize `th', meanonly
			local n = r(max)
		}
		* the largest panel, and the pairs of observations within the panels
		* (moments of the correlation): each observation pairs with those
		* before it in its panel
		summarize `pos', meanonly
		local maxT = r(max)
		if "`t'" == "" {
			local n = `maxT'
			local th `pos'
		}
		local npairs = r(sum) - r(N)
	}
	if "`scorr'" == "exchan" | "`scorr'" == "indep" {
		local n = `maxT'
		local thopt
	}
	else {
		local thopt th(`th')
	}
	if "`scorr'" == "fixed" {
		if rowsof(`fixmat') != `n' | colsof(`fixmat') != `n' {
			di as err "matrix `fixmat' must be `n' x `n'"
			_xtgee_back `inplace' `order' `sorted'
			exit 503
		}
		matrix `R' = `fixmat'
	}
	else {
		matrix `R' = I(`n')
	}
	* the fit, after which the data go back as they came whatever happens
	capture noisily {
		global S_X_link `slink'
		global S_X_mvar `mvar'
		global S_X_corr `scorr'
		global S_X_con `cons'
		global S_X_nba `nba'
		global S_X_pow `pow'
		* the start: no covariate effect, the constant through the link at the mean
		matrix `b' = J(1, `k', 0)
		if `cons' {
			quietly summarize `y', meanonly
			local m = r(mean)
			if "`slink'" == "log" & `m' > 0 {
				matrix `b'[1, `k'] = ln(`m')
			}
			else if "`slink'" == "ident" {
				matrix `b'[1, `k'] = `m'
			}
			else if "`slink'" == "recip" & `m' != 0 {
				matrix `b'[1, `k'] = 1/`m'
			}
			else if "`slink'" == "power" & `m' > 0 {
				matrix `b'[1, `k'] = cond(abs(`pow') <= 1e-15, ln(`m'), `m'^`pow')
			}
		}
		local names `x'
		if `cons' {
			local names `names' _cons
		}
		matrix colnames `b' = `names'
		quietly generate double `mu' = 0
		quietly generate double `e' = 0
		local iter 0
		local conv 0
		while 1 {
			_xtgee_eta `b' `mu' "`x'" `cons'
			quietly _GEEBT `x', mui(`mu') N(`Nv') by(`i') wvar(`one') depv(`y') xx(`XX') xy(`XY') ///
				b1(`b') R(`R') n(`n') `thopt'
			matrix `bn' = (invsym(`XX')*`XY')'
			matrix colnames `bn' = `names'
			local d 0
			forvalues j = 1/`k' {
				local d = max(`d', abs(`bn'[1,`j'] - `b'[1,`j'])/(abs(`b'[1,`j']) + 1))
			}
			local ++iter
			matrix `b' = `bn'
			_xtgee_corr `b' `mu' `e' "`x'" `cons' `y' `Nv' `i' `one' `th' `n' `N' `N_g' `npairs' ///
				`scorr' `lag' `R' `phi' `A' `pos'
			if "`log'" == "" {
				di as txt "Iteration `iter': tolerance = " as res %9.0g `d'
			}
			if `d' < `tolerance' {
				local conv 1
				continue, break
			}
			if `iter' >= `iterate' {
				continue, break
			}
		}
		* the variance at the estimates, with the correlation estimated there
		_xtgee_eta `b' `mu' "`x'" `cons'
		scalar `p' = 0
		quietly _GEEBT `x', mui(`mu') N(`Nv') by(`i') wvar(`one') depv(`y') xx(`XX') xy(`XY') ///
			b1(`b') R(`R') n(`n') `thopt' phi(`p') `robust'
		if "`robust'" != "" {
			matrix `V' = invsym(`XX')*`XY'*invsym(`XX')
		}
		else {
			matrix `V' = scalar(`phi')*invsym(`XX')
		}
		matrix rownames `V' = `names'
		matrix colnames `V' = `names'
		matrix `A' = `R'
	}
	local rc = _rc
	if `inplace' {
		_xtgee_back `inplace' `order' `sorted'
	}
	else {
		restore
	}
	if `rc' {
		exit `rc'
	}
	ereturn post `b' `V', depname(`y') obs(`N') esample(`touse')
	ereturn matrix R = `A'
	ereturn scalar phi = scalar(`phi')
	ereturn scalar N_g = `N_g'
	ereturn scalar g_max = `maxT'
	ereturn scalar k = `k'
	ereturn scalar ic = `iter'
	ereturn scalar converged = `conv'
	ereturn scalar tol = `tolerance'
	ereturn local ivar "`i'"
	ereturn local tvar "`t'"
	_xtgee_words `mvar' `slink' `scorr' `lag' `pow' `nba'
	ereturn local family "`famw'"
	ereturn local link "`linkw'"
	ereturn local corr "`corrw'"
	ereturn local vcetype = cond("`robust'" != "", "Robust", "")
	ereturn local depvar "`y'"
	ereturn local cmd "xtgee"
	_xtgee_table `level'
	if !`conv' {
		di as txt "convergence not achieved"
		exit 430
	}
end

* After a fit on the data in memory (inplace 1): the rows back in the order
* they came in (order), and the sort marker they had (sorted)
program define _xtgee_back
	args inplace order
	macro shift 2
	if !`inplace' {
		exit
	}
	sort `order'
	if `"`*'"' != "" {
		sort `*', stable
	}
end

* The linear predictor at b into the variable mu: the coefficients times
* the variables in column order and the constant last, added from 0 as
* matrix score adds them, in one replace (which the evaluator runs by
* shares); a long list goes through matrix score
program define _xtgee_eta
	args b mu x cons
	local kx : word count `x'
	if `kx' > 40 {
		quietly matrix score double `mu' = `b', replace
		exit
	}
	local e 0
	local j 0
	foreach v of local x {
		local ++j
		tempname c`j'
		scalar `c`j'' = `b'[1, `j']
		local e `e' + `c`j''*`v'
	}
	if `cons' {
		local ++j
		tempname c`j'
		scalar `c`j'' = `b'[1, `j']
		local e `e' + `c`j''
	}
	quietly replace `mu' = `e'
end

* With mu holding the means at b (the identity link leaves the linear
* predictor, which is the mean): the Pearson residuals, the scale
* phi = sum e^2/N and the working correlation R from their moments
program define _xtgee_corr
	args b mu e x cons y Nv i one th n N N_g npairs scorr lag R phi A pos
	quietly {
		if "$S_X_mvar" == "gauss" {
			replace `e' = `y' - `mu'
		}
		else if "$S_X_mvar" == "poiss" {
			replace `e' = (`y' - `mu')/sqrt(`mu')
		}
		else if "$S_X_mvar" == "binom" {
			replace `e' = (`y' - `mu')/sqrt(`Nv'*max((`mu'/`Nv')*(1 - `mu'/`Nv'), 1e-24))
		}
		else if "$S_X_mvar" == "gamma" {
			replace `e' = (`y' - `mu')/`mu'
		}
		else if "$S_X_mvar" == "nbinom" {
			replace `e' = (`y' - `mu')/sqrt(`mu'*(`mu'/$S_X_nba + 1))
		}
		else {
			replace `e' = (`y' - `mu')/sqrt(`mu'^3)
		}
		tempvar e2
		generate double `e2' = `e'^2
		summarize `e2', meanonly
		scalar `phi' = r(sum)/`N'
	}
	if "`scorr'" == "exchan" {
		_GEEUC `e' `one', a(`A') ty(exchan) l(`e') by(`i') b(1) n(`n') fixsing
		scalar `A' = cond(`npairs' > 0, scalar(`A')/`npairs'/scalar(`phi'), 0)
		_GEERC, c(exchan) a(`A') r(`R') n(`n')
	}
	else if "`scorr'" == "arm" | "`scorr'" == "statm" {
		_GEEUC `e' `one', a(`A') ty(`scorr') l(`e') by(`i') b(`lag') n(`n') fixsing
		* the pairs of each lag: sum over panels of T - l
		tempname c
		matrix `c' = J(1, `n', 0)
		tempvar T
		quietly by `i': generate long `T' = _N if _n == 1
		forvalues l = 1/`=min(`lag', `n' - 1)' {
			quietly summarize `T' if `T' > `l', meanonly
			local m = r(sum) - `l'*r(N)
			matrix `c'[1, `l' + 1] = cond(`m' > 0, `A'[1, `l' + 1]/`m'/scalar(`phi'), 0)
		}
		matrix `c'[1, 1] = 1
		if "`scorr'" == "arm" {
			* AR(lag): the coefficients by the Yule-Walker equations of the
			* first lag autocorrelations, the later ones by the recursion
			local p = min(`lag', `n' - 1)
			tempname Tp rp ph
			matrix `Tp' = J(`p', `p', 1)
			matrix `rp' = J(`p', 1, 0)
			forvalues a = 1/`p' {
				matrix `rp'[`a', 1] = `c'[1, `a' + 1]
				forvalues k = 1/`p' {
					matrix `Tp'[`a', `k'] = `c'[1, abs(`a' - `k') + 1]
				}
			}
			matrix `ph' = invsym(`Tp')*`rp'
			forvalues l = `=`p' + 1'/`=`n' - 1' {
				local s 0
				forvalues a = 1/`p' {
					local s = `s' + `ph'[`a', 1]*`c'[1, abs(`l' - `a') + 1]
				}
				matrix `c'[1, `l' + 1] = `s'
			}
			_GEERC, c(arm) a(`c') r(`R') n(`n')
		}
		else {
			_GEERC, c(statm) a(`c') r(`R') n(`n') b(`=`lag' + 1')
		}
	}
	else if "`scorr'" == "nonst" | "`scorr'" == "unstr" {
		_GEEUC `e' `one', a(`A') ty(`scorr') th(`th') l(`e') by(`i') b(`lag') n(`n')
		matrix `A' = `A'/(`N_g'*scalar(`phi'))
		_GEERC, c(`scorr') a(`A') r(`R') n(`n') b(`=`lag' + 1')
	}
end

* The words of the family, link and working correlation that e() and the
* header show, from their short forms, into the caller's locals famw,
* linkw and corrw
program define _xtgee_words
	args mvar slink scorr lag pow nba
	local famw = cond("`mvar'" == "gauss", "Gaussian", cond("`mvar'" == "binom", "binomial", ///
		cond("`mvar'" == "poiss", "Poisson", cond("`mvar'" == "gamma", "gamma", ///
		cond("`mvar'" == "nbinom", "negative binomial(k=`nba')", "inverse Gaussian")))))
	local linkw `slink'
	if "`slink'" == "ident" {
		local linkw identity
	}
	else if "`slink'" == "recip" {
		local linkw reciprocal
	}
	else if "`slink'" == "power" {
		local linkw power(`pow')
	}
	else if "`slink'" == "opower" {
		local linkw odds power(`pow')
	}
	local corrw = cond("`scorr'" == "indep", "independent", cond("`scorr'" == "exchan", "exchangeable", ///
		cond("`scorr'" == "arm", "AR(`lag')", cond("`scorr'" == "statm", "stationary(`lag')", ///
		cond("`scorr'" == "nonst", "nonstationary(`lag')", cond("`scorr'" == "unstr", "unstructured", ///
		"fixed (specified)"))))))
	c_local famw `famw'
	c_local linkw `linkw'
	c_local corrw `corrw'
end

* The header and the coefficient table of the results in e()
program define _xtgee_table
	args level
	di
	di as txt "GEE population-averaged model" _col(49) "Number of obs      =" as res %9.0g e(N)
	di as txt "Group variable: " as res abbrev("`e(ivar)'", 12) _col(49) as txt "Number of groups   =" as res %9.0g e(N_g)
	di as txt "Link: " as res "`e(link)'" _col(49) as txt "Family: " as res "`e(family)'"
	di as txt "Correlation: " as res "`e(corr)'" _col(49) as txt "Scale parameter    =" as res %9.0g e(phi)
	di
	ereturn display, level(`level')
end
