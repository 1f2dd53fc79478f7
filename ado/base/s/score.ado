*! score: scoring coefficients and factor scores of the last factor solution
program define score
	version 10
	score_cmd8 `0'
end
