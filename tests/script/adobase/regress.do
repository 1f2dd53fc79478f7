* regress over _regress: the same table, the same e(), by-groups and errors
set obs 6
generate x = _n
generate y = 2*x + mod(_n,3)
generate w = 1 + mod(_n,2)
quietly _regress y x
local sc : e(scalars)
local mc : e(macros)
foreach s of local sc {
	scalar s_`s' = e(`s')
}
foreach m of local mc {
	local m_`m' "`e(`m')'"
}
matrix b0 = e(b)
matrix V0 = e(V)
regress y x
assert "`: e(scalars)'" == "`sc'" & "`: e(macros)'" == "`mc'"
foreach s of local sc {
	assert e(`s') == s_`s'
}
foreach m of local mc {
	assert "`e(`m')'" == "`m_`m''"
}
matrix list b0
matrix list e(b)
matrix list V0
matrix list e(V)
quietly _regress y x [fweight=w] if x > 1, noconstant
scalar rss0 = e(rss)
scalar n0 = e(N)
quietly count if e(sample)
scalar s0 = r(N)
quietly regress y x [fweight=w] if x > 1, noconstant
assert e(rss) == rss0 & e(N) == n0 & e(N) == 7
quietly count if e(sample)
assert r(N) == s0 & s0 == 5
regress, noheader level(90)
capture noisily regress y x, hc2 cluster(w)
display _rc
capture noisily regress y x [iweight=w], robust
display _rc
capture noisily regress nosuch x
display _rc
quietly reg y x
assert e(N) == 6 & e(r2) == s_r2 & "`e(cmd)'" == "regress"
