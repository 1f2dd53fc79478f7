*! estimates: holds, restores, drops and lists sets of estimation results
program define estimates
	version 10
	_estimates `0'
end
