*! ktau: Kendall's rank correlation of two variables
program define ktau, rclass
	version 10
	syntax varlist(min=2 max=2 numeric) [if] [in]
	marksample touse
	tokenize `varlist'
	local xname `1'
	local yname `2'
	preserve
	quietly keep if `touse'
	local n = _N
	if `n' < 2 {
		error 2001
	}
	tempvar x y tx ty
	quietly {
		generate double `x' = `xname'
		generate double `y' = `yname'
		keep `x' `y'
		sort `x'
		by `x': generate long `tx' = _N
		sort `y'
		by `y': generate long `ty' = _N
	}
	_ktau `x' `y' `tx' `ty'
	tempname s xt yt xt2 yt2 xt3 yt3 n0 var
	scalar `s' = r(score)
	foreach k in xt yt xt2 yt2 xt3 yt3 {
		scalar ``k'' = r(`k')
	}
	restore
	* xt2 and yt2 are twice the numbers of pairs tied in x and in y
	scalar `n0' = `n'*(`n'-1)/2
	scalar `var' = (`n'*(`n'-1)*(2*`n'+5) - `xt' - `yt')/18 + `xt2'*`yt2'/(2*`n'*(`n'-1))
	if `n' > 2 {
		scalar `var' = `var' + `xt3'*`yt3'/(9*`n'*(`n'-1)*(`n'-2))
	}
	local taua = `s'/`n0'
	local taub = `s'/sqrt((`n0'-`xt2'/2)*(`n0'-`yt2'/2))
	local se = sqrt(`var')
	local p = cond(`s' == 0, 1, min(1, 2*normal(-(abs(`s')-1)/`se')))
	display as text _n "Kendall rank correlation of `xname' and `yname'"
	display as text "   observations " as result %10.0f `n'
	display as text "          tau-a " as result %10.4f `taua'
	display as text "          tau-b " as result %10.4f `taub'
	display as text "          score " as result %10.0f `s'
	display as text "    SE of score " as result %10.3f `se'
	display as text "     Prob > |z| " as result %10.4f `p' as text "  (continuity corrected)"
	return scalar N = `n'
	return scalar tau_a = `taua'
	return scalar tau_b = `taub'
	return scalar score = `s'
	return scalar se_score = `se'
	return scalar p = `p'
end
