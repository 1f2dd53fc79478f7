*! probit: probit regression of a 0/1 outcome; without a varlist it shows the last results
program define probit, byable(onecall)
	version 10
	if _by() {
		by `_byvars' `_byrc0': _probit `0'
	}
	else {
		_probit `0'
	}
end
