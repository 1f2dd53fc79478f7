*! exlogistic: exact logistic regression over the conditional sample space of _exact_msa; without a varlist it shows the last results
program define exlogistic, eclass
	version 10
	_exactreg logistic `0'
end
