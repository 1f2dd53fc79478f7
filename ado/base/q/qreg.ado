*! qreg: quantile (median) regression with the variance from the density of the residuals; without a varlist it shows the last results
program define qreg, eclass
	version 10
	if replay() {
		if "`e(cmd)'" != "qreg" {
			error 301
		}
		syntax [, Level(cilevel)]
		qreg_table `level'
		exit
	}
	syntax varlist(ts) [if] [in] [aw fw] [, Quantile(real 0.5) Level(cilevel) noConstant noLOg *]
	* a quantile is a fraction strictly between 0 and 1, or a percentage
	* strictly between 1 and 100
	local q = `quantile'
	if `q' > 1 & `q' < 100 {
		local q = `q'/100
	}
	else if !(`q' > 0 & `q' < 1) {
		di as err "quantile() must be between 0 and 1, or a percentage between 1 and 100"
		exit 198
	}
	local wt
	if "`weight'" != "" {
		local wt "[`weight'`exp']"
	}
	* _qreg always shows its iterations; nolog leaves them out
	local quietly = cond("`log'" != "", "quietly", "")
	`quietly' _qreg `varlist' `if' `in' `wt', quantile(`q') level(`level') `constant' `options'
	tempname b V f
	tempvar touse
	scalar `f' = r(f_r)
	foreach s in N sum_w q q_v sum_adev sum_rdev f_r convcode ic df_m {
		tempname r_`s'
		scalar `r_`s'' = r(`s')
	}
	quietly gen byte `touse' = e(sample)
	matrix `b' = e(b)
	local names : colnames `b'
	local xs : subinstr local names "_cons" "", all word
	* V = q(1-q)/f^2 (X'WX)^-1, f the density of the residuals at zero;
	* (X'WX)^-1 is the variance of the least-squares fit with the mean
	* squared error taken as 1
	gettoken depvar : varlist
	quietly _regress `depvar' `xs' `wt' if `touse', mse1 `constant'
	matrix `V' = e(V) * (`q'*(1-`q') / (`f'^2))
	matrix colnames `V' = `names'
	matrix rownames `V' = `names'
	local k = colsof(`b')
	ereturn post `b' `V', depname(`depvar') obs(`=`r_N'') dof(`=`r_N'-`k'') esample(`touse')
	foreach s in sum_w q q_v sum_adev sum_rdev f_r convcode ic df_m {
		ereturn scalar `s' = `r_`s''
	}
	ereturn local vcetype
	ereturn local properties "b V"
	ereturn local cmd "qreg"
	qreg_table `level'
end

* the header and the coefficient table of the results in e()
program define qreg_table
	args level
	local title "Median regression"
	if e(q) != .5 {
		local title = string(e(q), "%9.0g") + " Quantile regression"
	}
	di
	di as txt "`title'" _col(51) "Number of obs =" as res %10.0g e(N)
	di as txt "  Raw sum of deviations " as res %9.0g e(sum_rdev) as txt " (about " as res e(q_v) as txt ")"
	di as txt "  Min sum of deviations " as res %9.0g e(sum_adev) _col(51) as txt "Pseudo R2     =" as res %10.4f 1 - e(sum_adev)/e(sum_rdev)
	di
	ereturn display, level(`level')
end
