*! _var_ma: the lag matrices, constants and moving-average matrices of the last var, for the VAR programs
* _var_ma, prefix(name) steps(#)
*   makes <prefix>A1 ... <prefix>A<p> (K x K: row the equation, column the
*   lagged variable), <prefix>nu (K x 1, zero without a constant) and
*   <prefix>Phi0 ... <prefix>Phi<steps-1> (Phi0 = I, Phi_i = sum_l Phi_(i-l) A_l);
*   r(p) the largest lag, r(K) the number of equations.
program define _var_ma, rclass
	version 10
	syntax , Prefix(name) Steps(integer)
	if "`e(cmd)'" != "var" {
		error 301
	}
	local dep `e(depvar)'
	local K : word count `dep'
	local p 0
	foreach l in `e(lags)' {
		local p = max(`p', `l')
	}
	tempname b
	matrix `b' = e(b)
	forvalues l = 1/`p' {
		matrix `prefix'A`l' = J(`K', `K', 0)
		local op = cond(`l' == 1, "L", "L`l'")
		forvalues j = 1/`K' {
			local yj : word `j' of `dep'
			forvalues v = 1/`K' {
				local yv : word `v' of `dep'
				local c = colnumb(`b', "`yj':`op'.`yv'")
				if `c' < . {
					matrix `prefix'A`l'[`j', `v'] = `b'[1, `c']
				}
			}
		}
	}
	matrix `prefix'nu = J(`K', 1, 0)
	forvalues j = 1/`K' {
		local yj : word `j' of `dep'
		local c = colnumb(`b', "`yj':_cons")
		if `c' < . {
			matrix `prefix'nu[`j', 1] = `b'[1, `c']
		}
	}
	matrix `prefix'Phi0 = I(`K')
	forvalues i = 1/`=`steps' - 1' {
		matrix `prefix'Phi`i' = J(`K', `K', 0)
		forvalues l = 1/`=min(`i', `p')' {
			matrix `prefix'Phi`i' = `prefix'Phi`i' + `prefix'Phi`=`i' - `l'' * `prefix'A`l'
		}
	}
	return scalar p = `p'
	return scalar K = `K'
end
