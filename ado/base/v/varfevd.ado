*! varfevd: the forecast-error variance decomposition after var, with delta-method standard errors
program define varfevd, rclass
	version 10
	if "`e(cmd)'" != "var" {
		error 301
	}
	syntax , Step(integer)
	if `step' < 1 {
		di as err "step() must be at least 1"
		exit 198
	}
	local dep `e(depvar)'
	local K : word count `dep'
	local T = e(N)
	local K2 = `K' * `K'
	local v = `K' * (`K' + 1) / 2
	tempname Ma b Sig P et theta G D H L Kc Dp Ssig V2 mse z3 z6 oms omb ome Ac AcT Jm Mal F Fse
	_var_ma, prefix(`Ma') steps(`step')
	local p = r(p)
	local Kp = `K' * `p'
	matrix `b' = e(b)
	local u = colsof(`b')
	matrix `Sig' = e(Sigma)
	matrix `P' = cholesky(`Sig')
	matrix `V2' = e(V)
	forvalues j = 1/`K' {
		matrix `et'`j' = J(1, `K', 0)
		matrix `et'`j'[1, `j'] = 1
		matrix `z3'`j' = J(1, `u', 0)
		matrix `z6'`j' = J(1, `v', 0)
	}
	forvalues i = 0/`=`step' - 1' {
		matrix `theta'`i' = `Ma'Phi`i' * `P'
	}

	* G_i, the derivative of vec(Phi_i) by the coefficients: over the lag
	* matrices sum_m J (A')^(i-1-m) # Phi_m, A the companion matrix, then
	* moved to the columns of e(b)
	matrix `Ac' = J(`Kp', `Kp', 0)
	forvalues l = 1/`p' {
		forvalues j = 1/`K' {
			forvalues w = 1/`K' {
				matrix `Ac'[`j', (`l' - 1) * `K' + `w'] = `Ma'A`l'[`j', `w']
			}
		}
	}
	forvalues r = `=`K' + 1'/`Kp' {
		matrix `Ac'[`r', `r' - `K'] = 1
	}
	matrix `Jm' = J(`K', `Kp', 0)
	forvalues j = 1/`K' {
		matrix `Jm'[`j', `j'] = 1
	}
	matrix `Mal' = J(`K2' * `p', `u', 0)
	forvalues l = 1/`p' {
		local op = cond(`l' == 1, "L", "L`l'")
		forvalues w = 1/`K' {
			local yw : word `w' of `dep'
			forvalues e = 1/`K' {
				local ye : word `e' of `dep'
				local c = colnumb(`b', "`ye':`op'.`yw'")
				if `c' < . {
					matrix `Mal'[((`l' - 1) * `K' + `w' - 1) * `K' + `e', `c'] = 1
				}
			}
		}
	}
	matrix `AcT'0 = I(`Kp')
	forvalues s = 1/`=`step' - 1' {
		matrix `AcT'`s' = `AcT'`=`s' - 1' * `Ac''
	}
	forvalues i = 0/`=`step' - 1' {
		matrix `G'`i' = J(`K2', `Kp' * `K', 0)
		forvalues m = 0/`=`i' - 1' {
			matrix `G'`i' = `G'`i' + (`Jm' * `AcT'`=`i' - 1 - `m'') # `Ma'Phi`m'
		}
		matrix `G'`i' = `G'`i' * `Mal'
	}

	* D duplicates vech(Sigma) into vec(Sigma); H = d vec(P) / d vech(Sigma)'
	matrix `D' = J(`K2', `v', 0)
	matrix `L' = J(`v', `K2', 0)
	matrix `Kc' = J(`K2', `K2', 0)
	local c 0
	forvalues j = 1/`K' {
		forvalues i = `j'/`K' {
			local ++c
			matrix `D'[(`j' - 1) * `K' + `i', `c'] = 1
			matrix `D'[(`i' - 1) * `K' + `j', `c'] = 1
			matrix `L'[`c', (`j' - 1) * `K' + `i'] = 1
		}
	}
	forvalues i = 1/`K' {
		forvalues j = 1/`K' {
			matrix `Kc'[(`i' - 1) * `K' + `j', (`j' - 1) * `K' + `i'] = 1
		}
	}
	matrix `H' = `L'' * inv(`L' * (I(`K2') + `Kc') * (`P' # I(`K')) * `L'')
	matrix `Dp' = inv(`D'' * `D') * `D''
	matrix `Ssig' = 2 * `Dp' * (`Sig' # `Sig') * `Dp'' / `T'

	matrix `mse' = J(`K', 1, 0)
	matrix `oms' = J(`K', `K', 0)
	matrix `omb' = J(`K', `K', 0)
	matrix `ome' = J(`K', `K', 0)
	matrix `F' = J(`step', `K2', 0)
	matrix `Fse' = J(`step', `K2', 0)
	tempname zp2a zp2 ftempa ftempb ftempc ftempd worka z1 z4 zp0 ftempe ftempf ftempg littled dbar workb workc
	forvalues h = 1/`step' {
		_fevdstd, zp2a(`zp2a') et(`et') phi(`Ma'Phi) ftempa(`ftempa') eqs(`K') im1(`=`h' - 1') zp2(`zp2') sigu(`Sig') mse(`mse') z3(`z3') gname(`G') k2p(`u') ftempb(`ftempb') ftempc(`ftempc') ftempd(`ftempd') ksum(`v') dname(`D') z6(`z6') worka(`worka') theta(`theta') omegas(`oms') omegab(`omb') z1name(`z1') z4name(`z4') zp0name(`zp0') pname(`P') ftempe(`ftempe') ftempf(`ftempf') ftempg(`ftempg') hname(`H') littled(`littled') dbar(`dbar') v2(`V2') sigsig(`Ssig') omegaerr(`ome') workb(`workb') workc(`workc')
		forvalues j = 1/`K' {
			forvalues k = 1/`K' {
				matrix `F'[`h', (`j' - 1) * `K' + `k'] = `omb'[`j', `k']
				matrix `Fse'[`h', (`j' - 1) * `K' + `k'] = sqrt(`ome'[`j', `k'])
			}
		}
	}
	local names
	foreach yj of local dep {
		foreach yk of local dep {
			local names `names' `yj':`yk'
		}
	}
	matrix colnames `F' = `names'
	matrix colnames `Fse' = `names'

	di _n as txt "Forecast-error variance decomposition"
	di as txt "(fraction of the forecast-error variance of the response due to the impulse)"
	di as txt "{hline 13}{c TT}{hline 45}"
	di as txt "   step      {c |} response  impulse     fraction   Std. err."
	di as txt "{hline 13}{c +}{hline 45}"
	forvalues h = 1/`step' {
		forvalues j = 1/`K' {
			local yj : word `j' of `dep'
			forvalues k = 1/`K' {
				local yk : word `k' of `dep'
				local c = (`j' - 1) * `K' + `k'
				di as txt %7.0f `h' _col(14) "{c |} " %-9s abbrev("`yj'", 9) " " %-9s abbrev("`yk'", 9) as res %10.6f `F'[`h', `c'] "  " %10.6f `Fse'[`h', `c']
			}
		}
	}
	di as txt "{hline 13}{c BT}{hline 45}"
	return matrix fevd_se = `Fse'
	return matrix fevd = `F'
end
