*! regress: linear regression; without a varlist it shows the last results
program define regress, byable(onecall)
	version 10
	if _by() {
		by `_byvars' `_byrc0': _regress `0'
	}
	else {
		_regress `0'
	}
end
