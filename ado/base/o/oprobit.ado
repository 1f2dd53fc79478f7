*! oprobit: ordered probit regression of an ordered outcome; without a varlist it shows the last results
program define oprobit, byable(onecall)
	version 10
	if _by() {
		by `_byvars' `_byrc0': _oprobit `0'
	}
	else {
		_oprobit `0'
	}
end
