*! cnreg: normal regression of an outcome censored per observation; without a varlist it shows the last results
program define cnreg, byable(onecall)
	version 10
	if _by() {
		by `_byvars' `_byrc0': _cnreg `0'
	}
	else {
		_cnreg `0'
	}
end
