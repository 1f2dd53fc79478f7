*! xtintreg: random-intercept intreg regression by Gauss-Hermite quadrature over panels; alone it shows the last results
program define xtintreg, eclass
	version 10
	_xtre xtintreg intreg `0'
end
