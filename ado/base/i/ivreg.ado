*! ivreg: instrumental-variables (two-stage least-squares) regression; without a varlist it shows the last results
program define ivreg, byable(onecall)
	version 10
	local by
	if _by() {
		local by "by `_byvars' `_byrc0':"
	}
	* ivreg depvar [exog] (endog = excluded instruments) [exog] [if] [in] [weight] [, options]
	* becomes _regress depvar endog exog (exog excluded instruments)
	gettoken lhs rest : 0, parse(" ,([")
	if `"`lhs'"' == "" | `"`lhs'"' == "," | `"`lhs'"' == "[" {
		`by' _regress `0'
		exit
	}
	local exog1
	while 1 {
		gettoken t rest2 : rest, parse(" ,([") match(paren)
		if `"`paren'"' == "(" {
			local inner `"`t'"'
			local rest `"`rest2'"'
			continue, break
		}
		if `"`t'"' == "" | `"`t'"' == "," | `"`t'"' == "[" | `"`t'"' == "if" | `"`t'"' == "in" {
			di as err "syntax is (all instrumented variables = instrument variables)"
			exit 198
		}
		local exog1 `"`exog1' `t'"'
		local rest `"`rest2'"'
	}
	gettoken endog excl : inner, parse("=")
	gettoken eq excl : excl, parse("=")
	if `"`eq'"' != "=" | `"`endog'"' == "" {
		di as err "syntax is (all instrumented variables = instrument variables)"
		exit 198
	}
	* exogenous regressors after the parentheses, up to if, in, a weight or the options
	local exog2
	while 1 {
		gettoken t rest2 : rest, parse(" ,[")
		if `"`t'"' == "" | `"`t'"' == "," | `"`t'"' == "[" | `"`t'"' == "if" | `"`t'"' == "in" {
			continue, break
		}
		local exog2 `"`exog2' `t'"'
		local rest `"`rest2'"'
	}
	`by' _regress `lhs' `endog' `exog1' `exog2' (`exog1' `exog2' `excl') `rest'
end
