*! predict: a new variable from the current estimation results
program define predict
	version 10
	_predict `0'
end
