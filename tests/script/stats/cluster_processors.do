* The cluster engines give the same variables at one processor and at
* several: linkage (the matrix filled in row blocks), single linkage,
* k-means (assignment in shares, means in fixed blocks) and the measures
* against a comparison observation (200 observations: three shares).
clear
set obs 300
set seed 12345
gen double x1 = runiform()
gen double x2 = rnormal()
gen double x3 = runiform() * 10
gen byte b1 = runiform() < .5
gen byte b2 = runiform() < .3
gen byte b3 = runiform() < .6
program define runall
	args s
	_cluster x1 x2 x3, L2 average idvar(ia`s') ordvar(oa`s') hgtvar(ha`s') phtvar(pa`s')
	_cluster x1 x2 x3, L2squared wards idvar(iw`s') ordvar(ow`s') hgtvar(hw`s') phtvar(pw`s')
	_cluster x1 x2 x3 b1, Gower centroid idvar(ig`s') ordvar(og`s') hgtvar(hg`s') phtvar(pg`s')
	_cluster x1 x2 x3, correlation complete idvar(ic`s') ordvar(oc`s') hgtvar(hc`s') phtvar(pc`s')
	_cluster b1 b2 b3, Jaccard median idvar(ij`s') ordvar(oj`s') hgtvar(hj`s') phtvar(pj`s')
	_cluster x1 x2 x3, L1 single idvar(is`s') ordvar(os`s') hgtvar(hs`s') pivar(ps`s') lamvar(ls`s')
	_cluster x1 x2 x3 in 1/200, L2 computemeasures compare(7) generate(cm`s')
	_cluster b1 b2 b3 in 1/200, Yule computemeasures compare(7) generate(cy`s')
	quietly set obs 304
	foreach v in x1 x2 x3 {
		quietly replace `v' = `v'[_n - 300] in 301/304
	}
	_cluster x1 x2 x3 if _n <= 300, L2 kmeans(4) generate(km`s') means
	matrix C`s' = (x1[301], x2[301], x3[301] \ x1[304], x2[304], x3[304])
	quietly drop in 301/l
end
quietly set processors 1
runall 1
quietly set processors `=min(4, c(processors_max))'
runall 2
foreach p in ia oa ha pa iw ow hw pw ig og hg pg ic oc hc pc ij oj hj pj is os hs ps ls cm cy km {
	quietly count if `p'1 != `p'2
	if r(N) {
		display "`p' differs in " r(N) " observations"
	}
}
assert mreldif(C1, C2) == 0
quietly set processors 1
* k-means on 60,000 observations (several fixed blocks of the sums) at 1,
* 2 and 8 processors: the same groups and the same centres' bits
clear
quietly set obs 60005
gen double x1 = mod(_n * 7919, 10007) / 10007 + mod(_n * 4, 101) / 997
gen double x2 = mod(_n * 7927, 10007) / 10007 + mod(_n * 5, 101) / 997
gen double x3 = mod(_n * 31, 97) / 97
foreach p in 1 2 8 {
	quietly set processors `=min(`p', c(processors_max))'
	foreach v in x1 x2 x3 {
		quietly replace `v' = `v'[_n - 60000] in 60001/l
	}
	_cluster x1 x2 x3 if _n <= 60000, L2 kmeans(5) generate(g`p') means
	_cluster x1 x2 if _n <= 60000, L1 kmeans(5) generate(m`p') medians
	local c`p' = string(x1[60001], "%21x") + string(x2[60005], "%21x") + string(x3[60003], "%21x")
}
assert g1 == g2 & g1 == g8 & m1 == m2 & m1 == m8
assert "`c1'" == "`c2'" & "`c1'" == "`c8'"
quietly set processors 1
* six variables (the four-at-a-time path for any number of them) at 1, 2
* and 8 processors: R's groups from the same starts (tests/oracles/
* cluster_kmeans.R: the group sizes and the sum of group times _n)
clear
quietly set obs 60000
local primes 7919 7927 7933 7937 7949 7951
forvalues q = 1/6 {
	local pr : word `q' of `primes'
	quietly gen double x`q' = mod(_n * `pr', 10007) / 10007 + mod(_n * (`q' + 3), 101) / 997
}
foreach p in 1 2 8 {
	quietly set processors `=min(`p', c(processors_max))'
	cluster kmeans x1-x6, k(5) name(w`p')
	local i 0
	foreach s in 12064 12531 12399 10425 12581 {
		quietly count if w`p' == `++i'
		assert r(N) == `s'
	}
	quietly gen double gn = w`p' * _n
	quietly summarize gn
	assert r(sum) == 5367137120
	drop gn
}
assert w1 == w2 & w1 == w8
quietly set processors 1
