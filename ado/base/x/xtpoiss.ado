*! xtpoiss: random-intercept poisson regression by Gauss-Hermite quadrature over panels; alone it shows the last results
program define xtpoiss, eclass
	version 10
	_xtre xtpoiss poisson `0'
end
