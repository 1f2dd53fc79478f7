*! xtclog: random-intercept cloglog regression by Gauss-Hermite quadrature over panels; alone it shows the last results
program define xtclog, eclass
	version 10
	_xtre xtclog cloglog `0'
end
