*! tobit: normal regression of an outcome censored at fixed limits; without a varlist it shows the last results
program define tobit, byable(onecall)
	version 10
	if _by() {
		by `_byvars' `_byrc0': _tobit `0'
	}
	else {
		_tobit `0'
	}
end
