*! rreg: robust regression, M-estimates by reweighted least squares with the sandwich variance; without a varlist it shows the last results
program define rreg, eclass
	version 10
	if replay() {
		if "`e(cmd)'" != "rreg" {
			error 301
		}
		syntax [, Level(cilevel)]
		rreg_header
		ereturn display, level(`level')
		exit
	}
	syntax varlist(ts) [if] [in] [, Level(cilevel) TUne(real 4.685) ITerate(integer 1000) TOLerance(real 1e-10) noLOg]
	if `tune' <= 0 {
		di as err "tune() must be positive"
		exit 198
	}
	marksample touse
	gettoken y xs : varlist
	tempvar r w psi dpsi
	tempname b0 b1 s
	* Least squares, then Huber weights (1.345), then biweights (tune())
	* from the Huber solution, each until the coefficients settle; the
	* scale is the median absolute residual / 0.6745 of every step.
	quietly _regress `y' `xs' if `touse'
	local note
	foreach stage in Huber biweight {
		local it 0
		while 1 {
			local ++it
			rreg_scale `y' `touse' `r' `s'
			capture drop `w'
			if "`stage'" == "Huber" {
				quietly gen double `w' = cond(abs(`r'/`s') <= 1.345, 1, 1.345/abs(`r'/`s')) if `touse'
			}
			else {
				quietly gen double `w' = cond(abs(`r'/`s') < `tune', (1 - (`r'/(`s'*`tune'))^2)^2, 0) if `touse'
			}
			matrix `b0' = e(b)
			quietly _regress `y' `xs' [aw=`w'] if `touse'
			matrix `b1' = e(b)
			local d = mreldif(`b1', `b0')
			if "`log'" == "" {
				di as txt "`stage' iteration `it':  largest relative change in the coefficients = " as res %9.0g `d'
			}
			if `d' < `tolerance' {
				continue, break
			}
			if `it' >= `iterate' {
				local note "convergence not achieved"
				continue, break
			}
		}
	}
	* the sandwich of the biweight M-estimate: psi of the scaled residual
	* times the scale, and its derivative
	rreg_scale `y' `touse' `r' `s'
	quietly gen double `psi' = cond(abs(`r'/`s') < `tune', `r'*(1 - (`r'/(`s'*`tune'))^2)^2, 0) if `touse'
	quietly gen double `dpsi' = cond(abs(`r'/`s') < `tune', (1 - (`r'/(`s'*`tune'))^2)*(1 - 5*(`r'/(`s'*`tune'))^2), 0) if `touse'
	quietly count if `touse'
	local N = r(N)
	quietly _huber `psi' `dpsi' if `touse'
	matrix `b1' = e(b)
	local k = colsof(`b1')
	ereturn scalar N = `N'
	local dfm : word count `xs'
	ereturn scalar df_m = `dfm'
	ereturn scalar df_r = `N' - `k'
	ereturn scalar scale = `s'
	ereturn scalar tune = `tune'
	ereturn local properties "b V"
	ereturn local cmd "rreg"
	if "`note'" != "" {
		di as txt "(`note')"
	}
	rreg_header
	ereturn display, level(`level')
end

* The residuals of the last fit into r (replaced) and the scale into s.
program define rreg_scale
	args y touse r s
	capture drop `r'
	quietly _predict double `r' if `touse', residuals
	tempvar a
	quietly gen double `a' = abs(`r') if `touse'
	quietly summarize `a', detail
	scalar `s' = r(p50)/0.6745
	if `s' == 0 {
		di as err "the median absolute residual is 0: the scale of the residuals cannot be estimated"
		exit 2001
	}
end

program define rreg_header
	di
	di as txt "Robust regression" _col(51) "Number of obs =" as res %10.0g e(N)
	di as txt "  biweight tuning constant " as res e(tune) _col(51) as txt "Scale         =" as res %10.0g e(scale)
	di
end
