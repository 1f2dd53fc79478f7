*! clustermat: hierarchical cluster analysis of the observations from a dissimilarity matrix
* clustermat <linkage>linkage matname [if] [in] [, name(clname) add]
program define clustermat
	version 10
	gettoken sub 0 : 0, parse(" ,")
	local l = length("`sub'")
	local method
	foreach m in single complete average waverage median centroid wards {
		local w `m'linkage
		if `l' >= length("`m'") & "`sub'" == substr("`w'", 1, `l') {
			local method `m'
		}
	}
	if "`method'" == "" {
		if `l' == 0 {
			di as err "subcommand required"
			exit 198
		}
		di as err "clustermat `sub' not available"
		exit 199
	}
	gettoken mat 0 : 0, parse(" ,")
	confirm matrix `mat'
	syntax [if] [in] [, name(name) add]
	local n = rowsof(`mat')
	if ("`add'" != "" | _N == 0) & _N < `n' {
		quietly set obs `n'
	}
	_clusterdef new `name'
	local name `r(name)'
	_clustermat `if' `in', dmatrix(`mat') `method' idvar(`name'_id) ordvar(`name'_ord) hgtvar(`name'_hgt) phtvar(`name'_pht)
	quietly count if `name'_pht < .
	if r(N) == 0 {
		drop `name'_pht
	}
	_clusterdef record `name' hierarchical `method'linkage 0 "matrix `mat'"
	char _dta[`name'_id] `name'_id
	char _dta[`name'_ord] `name'_ord
	char _dta[`name'_hgt] `name'_hgt
end
