*! ologit_p: predict after ologit and oprobit: the probability of every outcome, or of the one outcome() names, the index and its standard error
program define ologit_p
	version 10
	if "`e(cmd)'" != "ologit" & "`e(cmd)'" != "oprobit" {
		error 301
	}
	local line `"`0'"'
	syntax newvarlist [if] [in] [, Outcome(string) Pr XB Index STDP noLABel *]
	* the index and its standard error are _predict's
	if "`xb'`index'`stdp'" != "" {
		_predict `line'
		exit
	}
	local J = e(k_cat)
	tempname cat
	matrix `cat' = e(cat)
	local nv : word count `varlist'
	if `nv' > 1 {
		if `"`outcome'"' != "" {
			display as error "option outcome() not allowed with more than one new variable"
			exit 198
		}
		if `nv' < `J' {
			error 102
		}
		if `nv' > `J' {
			error 103
		}
		local outs
		forvalues m = 1/`J' {
			local outs `outs' `m'
		}
		* a storage type written once before the names is the type of
		* every new variable (double p1 p2 p3 makes three doubles)
		gettoken head : line, parse(",")
		local ntyp 0
		foreach w of local head {
			if inlist(`"`w'"', "if", "in") {
				continue, break
			}
			if inlist(`"`w'"', "byte", "int", "long", "float", "double") {
				local ++ntyp
				local ty `w'
			}
		}
		if `ntyp' == 1 & `"`: word 1 of `head''"' == "`ty'" {
			local typlist
			forvalues m = 1/`nv' {
				local typlist `typlist' `ty'
			}
		}
	}
	else if `"`outcome'"' == "" {
		local outs 1
	}
	else {
		* #k is the k-th outcome, anything else an outcome value
		local outs 0
		local o = trim(`"`outcome'"')
		if substr(`"`o'"', 1, 1) == "#" {
			local k = substr(`"`o'"', 2, .)
			capture confirm integer number `k'
			if !_rc {
				if `k' >= 1 & `k' <= `J' {
					local outs `k'
				}
			}
		}
		else {
			capture confirm number `o'
			if !_rc {
				forvalues m = 1/`J' {
					if `cat'[1, `m'] == `o' {
						local outs `m'
					}
				}
			}
		}
		if `outs' == 0 {
			display as error `"outcome `o' not found"'
			exit 303
		}
	}
	tempvar xb
	quietly _predict double `xb' `if' `in', xb nolabel `options'
	local F = cond("`e(cmd)'" == "ologit", "invlogit", "normal")
	forvalues i = 1/`: word count `outs'' {
		local m : word `i' of `outs'
		local v : word `i' of `varlist'
		local t : word `i' of `typlist'
		if `J' == 1 {
			local p 1
		}
		else if `m' == 1 {
			local p `F'(_b[_cut1] - `xb')
		}
		else if `m' == `J' {
			local p `F'(`xb' - _b[_cut`=`m'-1'])
		}
		else {
			local p `F'(_b[_cut`m'] - `xb') - `F'(_b[_cut`=`m'-1'] - `xb')
		}
		generate `t' `v' = `p' if `xb' < .
		if "`label'" == "" {
			label variable `v' `"Pr(`e(depvar)'==`=`cat'[1, `m']')"'
		}
	}
end
