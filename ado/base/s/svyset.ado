*! svyset: declares the survey design of the data (sampling units, strata and fpc of each stage, the sampling weight) or shows it
program define svyset
	version 10
	if `"`0'"' == "" {
		svyset_show
		exit
	}
	* the stages, separated by ||
	local rest `"`0'"'
	local Q 0
	while `"`rest'"' != "" {
		local at = strpos(`"`rest'"', "||")
		if `at' {
			local part = substr(`"`rest'"', 1, `at' - 1)
			local rest = substr(`"`rest'"', `at' + 2, .)
		}
		else {
			local part `"`rest'"'
			local rest
		}
		local ++Q
		local stage`Q' `"`part'"'
	}
	local 0 `"`stage1'"'
	syntax [anything(name=su)] [pw] [, STRata(varname numeric) FPC(varname numeric) SINGLEunit(string) CLEAR]
	if "`clear'" != "" {
		if `Q' > 1 | `"`su'`strata'`fpc'`singleunit'`weight'"' != "" {
			di as err "option clear may not be combined with a design"
			exit 198
		}
		svyset_clear
		exit
	}
	if "`singleunit'" == "" {
		local singleunit none
	}
	local single = cond("`singleunit'" == "none", 0, cond("`singleunit'" == "skip", 1, cond("`singleunit'" == "scaled", 2, cond("`singleunit'" == "centered", 3, -1))))
	if `single' < 0 {
		di as err "singleunit() must be none, skip, scaled or centered"
		exit 198
	}
	local wvar
	if "`weight'" != "" {
		local wvar = trim(subinstr(`"`exp'"', "=", "", 1))
		confirm numeric variable `wvar'
	}
	forvalues s = 1/`Q' {
		if `s' > 1 {
			local 0 `"`stage`s''"'
			local strata
			local fpc
			syntax anything(name=su) [, STRata(varname numeric) FPC(varname numeric)]
		}
		if "`su'" == "" {
			local su _n
		}
		if `: word count `su'' != 1 {
			di as err "one sampling unit variable is allowed in each stage"
			exit 198
		}
		if "`su'" != "_n" {
			confirm numeric variable `su'
		}
		local su`s' `su'
		local st`s' `strata'
		local fp`s' `fpc'
	}
	svyset_clear
	char _dta[_svy_stages] `Q'
	char _dta[_svy_wvar] `wvar'
	char _dta[_svy_single] `single'
	forvalues s = 1/`Q' {
		char _dta[_svy_su`s'] `su`s''
		char _dta[_svy_strata`s'] `st`s''
		char _dta[_svy_fpc`s'] `fp`s''
	}
	svyset_show
end

* removes the design's characteristics
program define svyset_clear
	local Q : char _dta[_svy_stages]
	if "`Q'" != "" {
		forvalues s = 1/`Q' {
			char _dta[_svy_su`s']
			char _dta[_svy_strata`s']
			char _dta[_svy_fpc`s']
		}
	}
	char _dta[_svy_stages]
	char _dta[_svy_wvar]
	char _dta[_svy_single]
end

* shows the design
program define svyset_show
	local Q : char _dta[_svy_stages]
	if "`Q'" == "" {
		di as txt "no survey design is declared"
		exit
	}
	local w : char _dta[_svy_wvar]
	local single : char _dta[_svy_single]
	local words none skip scaled centered
	di
	di as txt "      pweight: " as res cond("`w'" == "", "<none>", "`w'")
	di as txt "          VCE: " as res "linearized"
	di as txt "  Single unit: " as res word("`words'", `single' + 1)
	forvalues s = 1/`Q' {
		local st : char _dta[_svy_strata`s']
		local su : char _dta[_svy_su`s']
		local fp : char _dta[_svy_fpc`s']
		di as txt %13s "Strata `s'" ": " as res cond("`st'" == "", "<one>", "`st'")
		di as txt %13s "SU `s'" ": " as res cond("`su'" == "_n", "<observations>", "`su'")
		di as txt %13s "FPC `s'" ": " as res cond("`fp'" == "", "<none>", "`fp'")
	}
end
