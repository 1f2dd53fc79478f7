*! clogit: conditional (fixed-effects) logistic regression within groups; without a varlist it shows the last results
program define clogit, eclass byable(onecall)
	version 10
	local by
	if _by() {
		local by "by `_byvars' `_byrc0':"
	}
	syntax [varlist(default=none ts)] [if] [in] [fw iw aw pw] [, *]
	if "`varlist'" != "" {
		* _clogit starts from the coefficients of the results in memory,
		* found by name; it is given zeros under the regressors' names, so
		* that it fits from a clean state after any other command. The
		* results in memory come back if _clogit refuses.
		gettoken y x : varlist
		local k : word count `x'
		tempname held b
		capture _estimates hold `held', restore
		matrix `b' = J(1, max(`k', 1), 0)
		matrix colnames `b' = `=cond(`k', "`x'", "_cons")'
		ereturn post `b'
		`by' _clogit `0'
		capture _estimates drop `held'
	}
	else {
		`by' _clogit `0'
	}
end
