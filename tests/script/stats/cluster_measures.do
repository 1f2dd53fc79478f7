* Measures against a comparison observation: the L2 distance (0 at the
* comparison observation, missing where not selected), the binary
* similarities on random 0/1 data against 1 minus the scipy dissimilarities
* (tests/oracles/cluster.py), the special cases of the binary and
* continuous measures, and proportions.
clear
input x y
0 0
3 4
1 1
6 8
2 2
end
_cluster x y if _n != 2, L2 computemeasures compare(3) generate(d)
assert reldif(d, sqrt((x - 1)^2 + (y - 1)^2)) < 1e-15 | d == 0 if _n != 2
assert d[3] == 0 & d[2] == .
* the same measure by its other names, letter case ignored
foreach m in l2 EUC euclidean L(2) {
	quietly _cluster x y if _n != 2, `m' computemeasures compare(3) generate(e)
	assert e == d
	drop e
}
_cluster x y in 1/2, L1 computemeasures compare(4) generate(d1)
assert d1 == cond(_n == 1, 14, cond(_n == 2, 7, .))
_cluster x y, Linfinity computemeasures compare(4) generate(d2)
_cluster x y, L(3) computemeasures compare(4) generate(d3)
_cluster x y, Canberra computemeasures compare(1) generate(d4)
assert d2 == max(abs(x - 6), abs(y - 8))
assert reldif(d3, (abs(x - 6)^3 + abs(y - 8)^3)^(1/3)) < 1e-14
assert d4 == cond(_n == 1, 0, 2)
* special cases: all-zero rows, constant rows, perfect disagreement
clear
input a b c
0 0 0
0 0 0
1 1 1
1 0 1
0 1 0
2 2 2
end
* (observation 1 against 2: both all zero; against 3: no agreement; against 4)
foreach m in Jaccard Dice antiDice Kulczynski Ochiai Yule Pearson Russell Gower2 Anderberg matching Hamann Rogers Sneath {
	quietly _cluster a b c, `m' computemeasures compare(1) generate(s_`m')
	display "`m'" _col(14) s_`m'[2] _col(24) s_`m'[3] _col(34) s_`m'[4]
}
_cluster a b c, Yule computemeasures compare(4) generate(yule4)
_cluster a b c, correlation computemeasures compare(1) generate(cor)
_cluster a b c, angle computemeasures compare(1) generate(ang)
_cluster a b c, correlation computemeasures compare(4) generate(cor4)
list yule4 cor ang cor4, noobs
* proportions of the comparison observation and of the others
clear
input p q r
.5 .25 1
1 0 0
0 1 1
end
_cluster p q r, Jaccard computemeasures compare(1) generate(j) propcompares
_cluster p q r, matching computemeasures compare(2) generate(m) propvars
assert reldif(j, cond(_n == 1, 1.75 / 3, cond(_n == 2, .5 / 2.25, .5))) < 1e-15
assert reldif(m, cond(_n == 1, 1.25 / 3, cond(_n == 2, 1, 0))) < 1e-15
* random 0/1 data against scipy
quietly insheet using fixtures/clusterbin.csv, clear double
local ms Jaccard Dice Rogers Russell antiDice Yule matching
matrix S = J(30, 7, .)
local k 0
foreach m of local ms {
	local ++k
	quietly _cluster b1-b8, `m' computemeasures compare(3) generate(`m')
	forvalues i = 1/30 {
		matrix S[`i', `k'] = `m'[`i']
	}
}
quietly insheet using fixtures/clusterbin_expected.csv, clear double
quietly gen double got = .
local k 0
foreach m of local ms {
	local ++k
	quietly replace got = S[i, `k'] if measure == "`m'"
}
assert abs(got - value) <= 1e-15
count
