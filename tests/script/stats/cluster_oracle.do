* cluster analysis against scipy and R (tests/oracles/cluster.py and
* cluster_kmeans.R): average-linkage heights and cophenetic distances,
* three groups cut from the dendrogram, k-means groups from the first three
* observations, and the same dendrogram from matrix dissimilarity and
* clustermat.
quietly insheet using fixtures/cluster40.csv, clear double
cluster averagelinkage x1 x2 x3, L2 name(a)
cluster generate g3 = groups(3), name(a)
cluster kmeans x1 x2, k(3) name(km)
matrix list r(centers), format(%9.5f)
matrix dissimilarity D = x1 x2 x3, L2
clustermat averagelinkage D, name(b)
assert a_hgt == b_hgt & a_ord == b_ord & a_id == b_id
char list _dta[_cl_names]
* the results into matrices: the groups, the cophenetic distance of two
* objects (the largest height between their ranks), the sorted heights
matrix GR = J(40, 2, .)
forvalues r = 1/40 {
	matrix GR[`r', 1] = g3[`r']
	matrix GR[`r', 2] = km[`r']
	local o = a_ord[`r']
	local rk`o' = `r'
}
matrix CP = J(40, 40, 0)
forvalues i = 2/40 {
	forvalues j = 1/`=`i' - 1' {
		local lo = min(`rk`i'', `rk`j'')
		local hi = max(`rk`i'', `rk`j'') - 1
		local m = 0
		forvalues r = `lo'/`hi' {
			local m = max(`m', a_hgt[`r'])
		}
		matrix CP[`i', `j'] = `m'
	}
}
sort a_hgt
matrix HS = J(39, 1, .)
forvalues k = 1/39 {
	matrix HS[`k', 1] = a_hgt[`k']
}
* against scipy
quietly insheet using fixtures/cluster40_expected.csv, clear double
quietly gen double got = cond(kind == "height", HS[i, 1], cond(kind == "coph", CP[i, j], GR[i, 1]))
assert reldif(got, value) < 1e-12 if kind != "group"
count if kind == "coph"
quietly keep if kind == "group"
sort got
by got: assert value == value[1]
sort value
by value: assert got == got[1]
* against R
quietly insheet using fixtures/cluster40_kmeans.csv, clear double
assert group == GR[_n, 2]
