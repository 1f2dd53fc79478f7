*! _clusterdef: names and records of the cluster analyses kept with the data
* _clusterdef new [name]      r(name): the name given (refused when in use) or the first free _clus_#
* _clusterdef kind measure    r(sim): 1 when the measure options name a similarity measure
* _clusterdef record name type method sim "measure" varlist
*                             adds the analysis to _dta[_cl_names] and its characteristics
* _clusterdef last            r(name): the analysis recorded last
program define _clusterdef, rclass
	version 10
	gettoken what 0 : 0
	local names : char _dta[_cl_names]
	if "`what'" == "new" {
		local name `0'
		if "`name'" == "" {
			local i 0
			local taken 1
			while `taken' {
				local ++i
				local name _clus_`i'
				local taken : list posof "`name'" in names
				capture confirm new variable `name' `name'_id `name'_ord `name'_hgt
				if _rc {
					local taken 1
				}
			}
		}
		else if `: list posof "`name'" in names' {
			di as err "cluster `name' already defined"
			exit 110
		}
		return local name `name'
	}
	else if "`what'" == "kind" {
		* the first word of the measure options, its argument taken off
		local w = lower(word(`"`0'"', 1))
		local p = strpos("`w'", "(")
		if `p' {
			local w = substr("`w'", 1, `p' - 1)
		}
		local sim 0
		* the dissimilarity measures named in full need no look through the
		* similarity measures (none of these words abbreviates one)
		if inlist("`w'", "l2", "euclidean", "l2squared", "l1", "absolute", "manhattan", "cityblock", "linfinity") | inlist("`w'", "maximum", "l", "lpower", "canberra", "gower") {
			return scalar sim = 0
			exit
		}
		foreach m in correlation:4 angle:3 angular:3 matching:5 jaccard:3 russell:4 hamman:6 hamann:6 dice:4 antidice:8 rogers:6 sneath:6 ochiai:6 yule:4 anderberg:5 kulczynski:4 gower2:6 pearson:7 {
			gettoken full min : m, parse(":")
			local min = substr("`min'", 2, .)
			local l = length("`w'")
			if `l' >= `min' & "`w'" == substr("`full'", 1, `l') {
				local sim 1
			}
		}
		return scalar sim = `sim'
	}
	else if "`what'" == "record" {
		gettoken name 0 : 0
		gettoken type 0 : 0
		gettoken method 0 : 0
		gettoken sim 0 : 0
		gettoken measure 0 : 0
		char _dta[_cl_names] `names' `name'
		char _dta[`name'_type] `type'
		char _dta[`name'_method] `method'
		char _dta[`name'_similarity] `sim'
		char _dta[`name'_measure] `measure'
		char _dta[`name'_vars] `0'
	}
	else if "`what'" == "last" {
		local n : word count `names'
		if `n' == 0 {
			di as err "no cluster analyses defined"
			exit 198
		}
		return local name : word `n' of `names'
	}
	else {
		exit 198
	}
end
