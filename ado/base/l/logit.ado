*! logit: logistic regression of a 0/1 outcome; without a varlist it shows the last results
program define logit, byable(onecall)
	version 10
	if _by() {
		by `_byvars' `_byrc0': _logit `0'
	}
	else {
		_logit `0'
	}
end
