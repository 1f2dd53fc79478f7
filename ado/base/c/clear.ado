*! clear: drop the data, the value labels and the estimation results
program define clear
	version 10
	syntax
	drop _all
	_label drop _all
	ereturn clear
end
