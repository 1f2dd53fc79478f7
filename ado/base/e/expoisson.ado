*! expoisson: exact Poisson regression over the conditional sample space of _exact_msa; without a varlist it shows the last results
program define expoisson, eclass
	version 10
	_exactreg poisson `0'
end
