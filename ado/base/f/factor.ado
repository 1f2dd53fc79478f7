*! factor: factor analysis and principal components of a varlist; without a varlist it shows the last solution
program define factor, byable(onecall)
	version 10
	if _by() {
		by `_byvars' `_byrc0': factor_cmd8 `0'
	}
	else {
		factor_cmd8 `0'
	}
end
