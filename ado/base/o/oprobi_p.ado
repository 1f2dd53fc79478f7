*! oprobi_p: predict after oprobit; ologit_p serves both ordered models
program define oprobi_p
	version 10
	ologit_p `0'
end
