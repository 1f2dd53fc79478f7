*! regr: regress typed short (the abbreviation unabcmd expands)
program define regr, byable(onecall)
	version 10
	if _by() {
		by `_byvars' `_byrc0': regress `0'
	}
	else {
		regress `0'
	}
end
