*! ivreg: instrumental-variables (two-stage least-squares) regression; without a varlist it shows the last results
program define ivreg, eclass byable(onecall)
	version 10
	local by
	if _by() {
		local by "by `_byvars' `_byrc0':"
	}
	* ivreg depvar [exog] (endog = excluded instruments) [exog] [if] [in] [weight] [, options]
	* becomes _regress depvar endog exog (exog excluded instruments)
	gettoken lhs rest : 0, parse(" ,([")
	if `"`lhs'"' == "" | `"`lhs'"' == "," | `"`lhs'"' == "[" {
		if "`by'" == "" & "`e(cmd)'" == "ivreg" {
			syntax [, Level(cilevel) noHEader BEta EForm(passthru) PLus]
			_ivreg_table, level(`level') `header' `beta' `eform' `plus'
		}
		else {
			`by' _regress `0'
		}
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
	* the variable lists as the results name them
	foreach l in endog exog1 exog2 excl {
		local 0 `"``l''"'
		syntax [varlist(ts default=none)]
		local `l' `varlist'
	}
	local 0 `"`rest'"'
	syntax [if] [in] [fw aw pw iw] [, Level(cilevel) noHEader BEta EForm(passthru) PLus *]
	local show level(`level') `header' `beta' `eform' `plus'
	local wt
	if "`weight'" != "" {
		local wt "[`weight'`exp']"
	}
	local instd `endog'
	local insts = trim(itrim("`exog1' `exog2' `excl'"))
	if "`by'" != "" {
		* each group shows _regress's table; the method and the lists once
		if "`header'" == "" {
			di _n as txt "Instrumental variables (2SLS) regression"
		}
		`by' _regress `lhs' `endog' `exog1' `exog2' (`exog1' `exog2' `excl') `if' `in' `wt', ///
			`show' `options'
	}
	else {
		quietly _regress `lhs' `endog' `exog1' `exog2' (`exog1' `exog2' `excl') `if' `in' `wt', ///
			`show' `options'
	}
	ereturn local instd `instd'
	ereturn local insts `insts'
	ereturn local cmd "ivreg"
	if "`by'" != "" {
		_ivreg_lists
	}
	else {
		_ivreg_table, `show'
	}
end

* The header naming the method, the table of _regress and the lists of the
* instrumented variables and the instruments
program define _ivreg_table
	syntax [, Level(cilevel) noHEader BEta EForm(passthru) PLus]
	if "`header'" == "" {
		di
		di as txt "Instrumental variables (2SLS) regression" _col(51) "Number of obs = " as res %10.0g e(N)
		di as txt _col(51) "F(" %3.0f e(df_m) "," %6.0f e(df_r) ") = " as res %10.2f e(F)
		di as txt _col(51) "Prob > F      = " as res %10.4f Ftail(e(df_m), e(df_r), e(F))
		di as txt _col(51) "R-squared     = " as res %10.4f e(r2)
		di as txt _col(51) "Adj R-squared = " as res %10.4f e(r2_a)
		di as txt _col(51) "Root MSE      = " as res %10.0g e(rmse)
		di
	}
	_regress, noheader level(`level') `beta' `eform' `plus'
	_ivreg_lists
end

program define _ivreg_lists
	di as txt "{p 0 15 2}Instrumented:{space 2}" as res "`e(instd)'{p_end}"
	di as txt "{p 0 15 2}Instruments:{space 3}" as res "`e(insts)'{p_end}"
end
