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
