*! test: Wald tests of linear hypotheses about the coefficients of the last estimates
program define test
	version 10
	_test `0'
end
