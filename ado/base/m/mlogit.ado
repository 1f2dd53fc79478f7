*! mlogit: multinomial logistic regression; without a varlist it shows the last results
program define mlogit, byable(onecall)
	version 10
	if _by() {
		by `_byvars' `_byrc0': _mlogit `0'
	}
	else {
		_mlogit `0'
	}
end
