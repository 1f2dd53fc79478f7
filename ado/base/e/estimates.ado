*! estimates: stores, restores, replays, lists and tabulates estimation results; holds and drops sets of results
program define estimates
	version 10
	* A stored result is a set held by _estimates under the name _est_<name>;
	* its title, when given, is in the set's e(_estimates_title).
	gettoken sub rest : 0, parse(" ,")
	local l = length(`"`sub'"')
	if `"`sub'"' == "hold" {
		_estimates `0'
	}
	else if `"`sub'"' == substr("store", 1, max(3, `l')) {
		est_store `rest'
	}
	else if `"`sub'"' == substr("restore", 1, max(3, `l')) {
		est_restore `rest'
	}
	else if `"`sub'"' == substr("replay", 1, max(3, `l')) {
		est_replay `rest'
	}
	else if `"`sub'"' == "dir" {
		est_dir `rest'
	}
	else if `"`sub'"' == substr("describe", 1, max(1, `l')) {
		est_describe `rest'
	}
	else if `"`sub'"' == "drop" {
		est_drop `rest'
	}
	else if `"`sub'"' == substr("table", 1, max(3, `l')) {
		est_table `rest'
	}
	else if `"`sub'"' == "clear" {
		est_clear `rest'
	}
	else if inlist(`"`sub'"', "save", "use", "esample", "stats", "for", "notes", "title", "query", "change") {
		di as err "estimates `sub' not available"
		exit 199
	}
	else {
		di as err `"estimates: unknown subcommand `sub'"'
		exit 198
	}
end

* The stored names, in the order they were stored, in r(stored).
program define est_names, rclass
	quietly _estimates dir
	local stored
	foreach n in `r(names)' {
		if substr("`n'", 1, 5) == "_est_" {
			local stored `stored' `=substr("`n'", 6, .)'
		}
	}
	return local stored `stored'
end

* Stops with 111 unless every name is stored; names of _all is every
* stored name. The names in r(names).
program define est_known, rclass
	args names
	est_names
	local stored `r(stored)'
	if "`names'" == "_all" {
		local names `stored'
	}
	foreach n of local names {
		if !`: list n in stored' {
			di as err "estimation result `n' not found"
			exit 111
		}
	}
	return local names `names'
end

program define est_store
	syntax name(name=name id="estimation result name") [, TItle(string)]
	if length("`name'") > 27 {
		di as err "`name': name of an estimation result longer than 27 characters"
		exit 198
	}
	est_names
	local stored `r(stored)'
	if `: list name in stored' {
		* a name in use is replaced: the new copy is made before the old goes
		tempname new
		_estimates hold `new', copy
		_estimates drop _est_`name'
		_estimates restore `new'
		_estimates hold _est_`name', copy
	}
	else {
		if `: word count `stored'' >= 300 {
			di as err "too many estimation results stored; at most 300 may be stored"
			di as err "{p 4 4 2}Drop one with {cmd:estimates drop}{it: name} first.{p_end}"
			exit 1000
		}
		_estimates hold _est_`name', copy
	}
	if `"`title'"' != "" {
		tempname cur
		_estimates hold `cur'
		_estimates restore _est_`name'
		est_settitle `"`title'"'
		_estimates hold _est_`name'
		_estimates restore `cur'
	}
end

program define est_settitle, eclass
	args title
	ereturn local _estimates_title `"`title'"'
end

program define est_restore
	syntax name(name=name id="estimation result name")
	est_names
	local stored `r(stored)'
	if `: list name in stored' {
		_estimates restore _est_`name', hold
		exit
	}
	* a set held by estimates hold
	quietly _estimates dir
	local held `r(names)'
	if `: list name in held' {
		_estimates restore `name'
		exit
	}
	di as err "estimation result `name' not found"
	exit 111
end

* Shows the named results (or the current ones) as their command shows them.
program define est_replay
	syntax [namelist(name=names)]
	if "`names'" == "" {
		est_show
		exit
	}
	est_known "`names'"
	local names `r(names)'
	tempname cur
	capture _estimates hold `cur', restore
	local hascur = _rc == 0
	foreach n of local names {
		_estimates restore _est_`n', hold
		di
		di as txt "{hline}"
		di as txt "Model " as res "`n'" as txt `"`=cond("`e(_estimates_title)'" != "", ": `e(_estimates_title)'", "")'"'
		di as txt "{hline}"
		est_show
	}
	if !`hascur' {
		ereturn clear
	}
end

program define est_show
	if "`e(cmd)'" == "" {
		ereturn display
	}
	else {
		`e(cmd)'
	}
end

program define est_dir
	syntax [namelist(name=names)]
	if "`names'" == "" {
		local names _all
	}
	est_known "`names'"
	local names `r(names)'
	if "`names'" == "" {
		exit
	}
	tempname cur
	capture _estimates hold `cur', restore
	local hascur = _rc == 0
	di
	di as txt "{hline 13}{c TT}{hline 49}"
	di as txt %12s "name" " {c |} command      depvar          npar  title"
	di as txt "{hline 13}{c +}{hline 49}"
	foreach n of local names {
		_estimates restore _est_`n', hold
		est_k
		local k `r(k)'
		di as res %12s abbrev("`n'", 12) as txt " {c |} " as res %-12s abbrev("`e(cmd)'", 12) " " %-12s abbrev("`e(depvar)'", 12) " " %7.0g `k' "  " as txt `"`e(_estimates_title)'"'
	}
	di as txt "{hline 13}{c BT}{hline 49}"
	if !`hascur' {
		ereturn clear
	}
end

program define est_describe
	syntax [name(name=name)]
	if "`name'" != "" {
		est_known "`name'"
		tempname cur
		capture _estimates hold `cur', restore
		local hascur = _rc == 0
		_estimates restore _est_`name', hold
		di
		di as txt "Estimation results " as res "`name'"
	}
	else {
		if "`e(cmd)'" == "" {
			error 301
		}
		di
		di as txt "Current estimation results"
	}
	if `"`e(_estimates_title)'"' != "" {
		di as txt "  title:     " as res `"`e(_estimates_title)'"'
	}
	di as txt "  command:   " as res "`e(cmd)'"
	if "`e(depvar)'" != "" {
		di as txt "  depvar:    " as res "`e(depvar)'"
	}
	if e(N) < . {
		di as txt "  N:         " as res e(N)
	}
	est_k
	if r(k) < . {
		di as txt "  coefficients: " as res r(k)
	}
	if "`name'" != "" & "`hascur'" == "0" {
		ereturn clear
	}
end

program define est_drop
	syntax anything(name=names)
	if "`names'" == "_all" {
		_estimates drop _all
		exit
	}
	est_names
	local stored `r(stored)'
	quietly _estimates dir
	local held `r(names)'
	foreach n of local names {
		if !`: list n in stored' & !`: list n in held' {
			di as err "estimation result `n' not found"
			exit 111
		}
	}
	foreach n of local names {
		if `: list n in stored' {
			_estimates drop _est_`n'
		}
		else {
			_estimates drop `n'
		}
	}
end

* The number of coefficients of the current results in r(k), missing without e(b).
program define est_k, rclass
	tempname b
	capture matrix `b' = e(b)
	return scalar k = cond(_rc, ., colsof(`b'))
end

program define est_clear
	syntax
	_estimates drop _all
	ereturn clear
end

* The coefficients of several results side by side, one row per
* coefficient, aligned by equation and name.
program define est_table
	syntax [namelist(name=names)] [, B SE T P STats(string) KEEP(string) DROP(string) STAR]
	if "`names'" != "" {
		est_known "`names'"
		local names `r(names)'
	}
	else if "`e(cmd)'" == "" & "`e(b)'" == "" {
		error 301
	}
	if "`star'" != "" & ("`se'`t'`p'" != "") {
		di as err "option star may not be combined with se, t or p"
		exit 198
	}
	tempname cur
	local hascur 1
	if "`names'" == "" {
		local names "."
	}
	else {
		capture _estimates hold `cur', restore
		local hascur = _rc == 0
	}
	* collect each model's coefficients, variances and statistics
	local rows
	local j 0
	foreach n of local names {
		local ++j
		if "`n'" != "." {
			_estimates restore _est_`n', hold
		}
		tempname b`j' V`j'
		matrix `b`j'' = e(b)
		capture matrix `V`j'' = e(V)
		local hasV`j' = _rc == 0
		local df`j' = e(df_r)
		local cn : colfullnames `b`j''
		local rows : list rows | cn
		* a model of one equation is matched by coefficient name alone
		local eq1 : coleq `b`j''
		local eq1 : list uniq eq1
		local oneeq`j' = "`eq1'" == "_"
		foreach s of local stats {
			local st`j'_`s' = e(`s')
		}
		local col`j' = cond("`n'" == ".", "active", "`n'")
	}
	local m `j'
	* rows grouped by equation in the order the equations first appear
	local eqs
	foreach r of local rows {
		gettoken eq : r, parse(":")
		local eqs : list eqs | eq
	}
	local ordered `rows'
	if `: word count `eqs'' > 1 {
		local ordered
	}
	foreach eq of local eqs {
		if `: word count `eqs'' == 1 {
			continue, break
		}
		foreach r of local rows {
			gettoken e2 : r, parse(":")
			if "`e2'" == "`eq'" {
				local ordered `ordered' `r'
			}
		}
	}
	* keep() and drop() name coefficients as eq:name or name
	if "`keep'`drop'" != "" {
		local kept
		foreach r of local ordered {
			gettoken eq nm : r, parse(":")
			local nm = substr("`nm'", 2, .)
			local inkeep = "`keep'" == "" | `: list r in keep' | `: list nm in keep'
			local indrop = `: list r in drop' | `: list nm in drop'
			if `inkeep' & !`indrop' {
				local kept `kept' `r'
			}
		}
		local ordered `kept'
	}
	* the table
	local w = 13 + 13*`m'
	di
	di as txt "{hline 13}{c TT}{hline `=13*`m''}"
	local line as txt %12s "Variable" " {c |}"
	forvalues j = 1/`m' {
		local line `line' as txt %10s abbrev("`col`j''", 10) "   "
	}
	di `line'
	di as txt "{hline 13}{c +}{hline `=13*`m''}"
	local wanted
	foreach l in se t p {
		if "``l''" != "" {
			local wanted `wanted' l`l'
		}
	}
	local last
	foreach r of local ordered {
		gettoken eq nm : r, parse(":")
		local nm = substr("`nm'", 2, .)
		if "`eq'" != "`last'" & "`eq'" != "_" {
			di as res %-12s abbrev("`eq'", 12) as txt " {c |}"
		}
		else if "`eq'" != "`last'" & "`last'" != "" {
			di as txt "{hline 13}{c +}{hline `=13*`m''}"
		}
		local last `eq'
		local lb as txt %12s abbrev("`nm'", 12) " {c |}"
		local lse as txt %12s "" " {c |}"
		local lt `lse'
		local lp `lse'
		forvalues j = 1/`m' {
			local c .
			if `oneeq`j'' & "`eq'" == "_" {
				local c = colnumb(`b`j'', "`nm'")
			}
			else if !`oneeq`j'' {
				local c = colnumb(`b`j'', "`r'")
			}
			if `c' == . {
				foreach l in lb `wanted' {
					local `l' ``l'' as txt %13s ""
				}
				continue
			}
			local bv = el(`b`j'', 1, `c')
			local sv = cond(`hasV`j'', sqrt(el(`V`j'', `c', `c')), .)
			local st
			if "`t'`p'`star'" != "" {
				local tv = `bv'/`sv'
				local pv = cond(`df`j'' < ., 2*ttail(`df`j'', abs(`tv')), 2*normal(-abs(`tv')))
				if "`star'" != "" & `pv' < . {
					local st = cond(`pv' < .001, "***", cond(`pv' < .01, "**", cond(`pv' < .05, "*", "")))
				}
			}
			if "`star'" != "" {
				local lb `lb' as res %9.0g `bv' as txt %-3s "`st'" " "
			}
			else {
				local lb `lb' as res %10.0g `bv' as txt "   "
			}
			if "`se'" != "" {
				local lse `lse' as res %10.0g `sv' as txt "   "
			}
			if "`t'" != "" {
				local lt `lt' as res %10.2f `tv' as txt "   "
			}
			if "`p'" != "" {
				local lp `lp' as res %10.4f `pv' as txt "   "
			}
		}
		di `lb'
		if "`se'" != "" {
			di `lse'
		}
		if "`t'" != "" {
			di `lt'
		}
		if "`p'" != "" {
			di `lp'
		}
	}
	if "`stats'" != "" {
		di as txt "{hline 13}{c +}{hline `=13*`m''}"
		foreach s of local stats {
			local ls as txt %12s abbrev("`s'", 12) " {c |}"
			forvalues j = 1/`m' {
				local ls `ls' as res %10.0g `st`j'_`s'' as txt "   "
			}
			di `ls'
		}
	}
	di as txt "{hline 13}{c BT}{hline `=13*`m''}"
	if !`hascur' {
		ereturn clear
	}
	if "`se'`t'`p'" != "" {
		di as txt "{ralign `w':legend: b`=cond("`se'" != "", "/se", "")'`=cond("`t'" != "", "/t", "")'`=cond("`p'" != "", "/p", "")'}"
	}
	if "`star'" != "" {
		di as txt "{ralign `w':legend: * p<.05; ** p<.01; *** p<.001}"
	}
end
