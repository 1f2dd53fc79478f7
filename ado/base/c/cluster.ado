*! cluster: hierarchical and partition cluster analysis of the observations, and groups cut from a dendrogram
* cluster <linkage>linkage varlist [if] [in] [, measure name(clname)]
* cluster kmeans|kmedians varlist [if] [in], k(#) [measure name(clname) start(firstk|lastk) iterate(#)]
* cluster generate newvar = groups(#) [, name(clname)]
program define cluster, rclass
	version 10
	gettoken sub 0 : 0, parse(" ,")
	local l = length("`sub'")
	if `l' == 0 {
		di as err "subcommand required"
		exit 198
	}
	* a partition needs no look through the linkage methods
	if "`sub'" == "kmeans" | "`sub'" == "kmedians" {
		_cluspart `sub' `0'
		return add
		exit
	}
	local method
	foreach m in single complete average waverage median centroid wards {
		local w `m'linkage
		if `l' >= length("`m'") & "`sub'" == substr("`w'", 1, `l') {
			local method `m'
		}
	}
	if "`method'" != "" {
		_cluslink `method' `0'
	}
	else if `l' >= 3 & "`sub'" == substr("generate", 1, `l') {
		_clusgen `0'
	}
	else {
		di as err "cluster `sub' not available"
		exit 199
	}
end

* a hierarchical analysis: the id, order and height variables (and the
* merge numbers when the heights are not monotone)
program define _cluslink
	gettoken method 0 : 0
	syntax varlist(numeric) [if] [in] [, name(name) *]
	marksample touse
	local measure `"`options'"'
	if `"`measure'"' == "" {
		local measure = cond(inlist("`method'", "median", "centroid", "wards"), "L2squared", "L2")
	}
	_clusterdef new `name'
	local name `r(name)'
	_clusterdef kind `measure'
	local sim = r(sim)
	if "`method'" == "single" {
		tempvar pi lam
		_cluster `varlist' if `touse', `measure' single idvar(`name'_id) ordvar(`name'_ord) hgtvar(`name'_hgt) pivar(`pi') lamvar(`lam')
	}
	else {
		_cluster `varlist' if `touse', `measure' `method' idvar(`name'_id) ordvar(`name'_ord) hgtvar(`name'_hgt) phtvar(`name'_pht)
		quietly count if `name'_pht < .
		if r(N) == 0 {
			drop `name'_pht
		}
	}
	_clusterdef record `name' hierarchical `method'linkage `sim' `"`measure'"' `varlist'
	char _dta[`name'_id] `name'_id
	char _dta[`name'_ord] `name'_ord
	char _dta[`name'_hgt] `name'_hgt
end

* a partition by k-means or k-medians from k starting centres
program define _cluspart, rclass
	gettoken kind 0 : 0
	syntax varlist(numeric) [if] [in], k(integer) [name(name) start(string) ITERate(integer 10000) *]
	marksample touse
	local measure `"`options'"'
	if `"`measure'"' == "" {
		local measure L2
	}
	if "`start'" == "" {
		local start firstk
	}
	if "`start'" != "firstk" & "`start'" != "lastk" {
		di as err "start() must be firstk or lastk"
		exit 198
	}
	quietly count if `touse'
	local n = r(N)
	if `k' < 1 {
		di as err "k must be at least 1"
		exit 198
	}
	if `k' > `n' {
		di as err "k must be <= the number of selected observations"
		exit 198
	}
	_clusterdef new `name'
	local name `r(name)'
	confirm new variable `name'
	_clusterdef kind `measure'
	local sim = r(sim)
	* the centres are worked on in double copies, so that means keep their
	* digits whatever the storage types of the variables (a double variable
	* serves as it is: the centres sit in observations added for them)
	local p : word count `varlist'
	local copies
	foreach v of local varlist {
		if "`: type `v''" == "double" {
			local copies `copies' `v'
			continue
		}
		tempvar c
		quietly gen double `c' = `v'
		local copies `copies' `c'
	}
	local N0 = _N
	* the observations of the starting centres: the first (or last) k
	* selected, found by their rank unless every observation is selected
	if `n' < `N0' {
		tempvar rank
		quietly gen long `rank' = sum(`touse') if `touse'
		if "`start'" == "lastk" {
			quietly replace `rank' = `rank' - (`n' - `k')
		}
		tempvar obsno
		quietly gen long `obsno' = _n
	}
	local starts
	if `n' < `N0' {
		forvalues j = 1/`k' {
			quietly summarize `obsno' if `rank' == `j', meanonly
			local starts `starts' `r(min)'
		}
	}
	quietly set obs `=_N + `k''
	quietly replace `touse' = 0 in `=`N0' + 1'/l
	if `n' == `N0' {
		* every observation selected: the first (last) k lie k places before
		* (N0 places before) the rows added for them
		local back = cond("`start'" == "lastk", `k', `N0')
		foreach c of local copies {
			quietly replace `c' = `c'[_n - `back'] in `=`N0' + 1'/l
		}
	}
	else {
		forvalues j = 1/`k' {
			local o : word `j' of `starts'
			foreach c of local copies {
				quietly replace `c' = `c'[`o'] in `=`N0' + `j''
			}
		}
	}
	capture noisily _cluster `copies' if `touse', `measure' kmeans(`k') generate(`name') `=substr("`kind'", 2, .)' iterate(`iterate')
	local rc = _rc
	if `rc' {
		quietly drop in `=`N0' + 1'/l
		exit `rc'
	}
	tempname C
	matrix `C' = J(`k', `p', 0)
	forvalues j = 1/`k' {
		local q 0
		foreach c of local copies {
			local ++q
			matrix `C'[`j', `q'] = `c'[`N0' + `j']
		}
	}
	matrix colnames `C' = `varlist'
	quietly drop in `=`N0' + 1'/l
	_clusterdef record `name' partition `kind' `sim' `"`measure'"' `varlist'
	char _dta[`name'_k] `k'
	char _dta[`name'_group] `name'
	return matrix centers = `C'
end

* groups cut from a dendrogram: numbered along the order, cut at the # - 1
* largest heights (smallest for a similarity measure)
program define _clusgen
	gettoken newvar 0 : 0, parse(" =")
	gettoken eq 0 : 0, parse(" =")
	if "`eq'" != "=" {
		error 198
	}
	gettoken fn 0 : 0, parse(" ,")
	if !regexm("`fn'", "^groups\(([0-9]+)\)$") {
		di as err "groups(#) required"
		exit 198
	}
	local G = regexs(1)
	syntax [, name(name)]
	if "`name'" == "" {
		_clusterdef last
		local name `r(name)'
	}
	local names : char _dta[_cl_names]
	if !`: list posof "`name'" in names' {
		di as err "cluster `name' not found"
		exit 111
	}
	if "`: char _dta[`name'_type]'" != "hierarchical" {
		di as err "cluster `name' is not a hierarchical analysis"
		exit 198
	}
	confirm new variable `newvar'
	local id `name'_id
	local ord `name'_ord
	local hgt `name'_hgt
	local sim : char _dta[`name'_similarity]
	quietly count if `id' < .
	local N = r(N)
	if `G' < 1 | `G' > `N' {
		di as err "groups() must be between 1 and the number of observations clustered, `N'"
		exit 198
	}
	tempvar obsno rank key cut grp
	quietly {
		gen long `obsno' = _n
		* in the order of id, row r holds rank r (its object and height)
		sort `id' `obsno'
		gen long `rank' = _n if _n <= `N'
		gen double `key' = cond(`sim' == 1, `hgt', -`hgt') if _n < `N'
		sort `key' `rank'
		gen byte `cut' = _n < `G'
		sort `id' `obsno'
		gen long `grp' = 1 + sum(`cut'[_n - 1]) if _n <= `N'
		* in the order of ord, row o holds the group of object o
		sort `ord' `obsno'
		gen long `newvar' = `grp'[`id']
		sort `obsno'
		drop `obsno'
	}
end
