*! xtprobit: random-intercept probit regression by Gauss-Hermite quadrature over panels; alone it shows the last results
program define xtprobit, eclass
	version 10
	_xtre xtprobit probit `0'
end
