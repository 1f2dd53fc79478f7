*! predict: a new variable from the current estimation results; the ordered models have their own program
program define predict
	version 10
	if "`e(predict)'" == "ologit_p" | "`e(predict)'" == "oprobi_p" {
		`e(predict)' `0'
		exit
	}
	_predict `0'
end
