*! xtlogit: random-intercept logit regression by Gauss-Hermite quadrature over panels; alone it shows the last results
program define xtlogit, eclass
	version 10
	_xtre xtlogit logit `0'
end
