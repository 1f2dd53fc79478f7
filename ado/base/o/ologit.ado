*! ologit: ordered logit regression of an ordered outcome; without a varlist it shows the last results
program define ologit, byable(onecall)
	version 10
	if _by() {
		by `_byvars' `_byrc0': _ologit `0'
	}
	else {
		_ologit `0'
	}
end
