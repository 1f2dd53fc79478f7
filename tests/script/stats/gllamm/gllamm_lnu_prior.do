* _gllamm_lnu: the log prior weight of the point (one point set, the sum
* over the level's latent variables, the adaptive correction), and the
* point weights and posterior moments it accumulates
clear
set obs 3
generate obs = _n
generate double lintprv = 0
generate double lfacprv = 0
generate double lprodlv = .
generate double lintlv = .
generate double lfaclv = .
generate double extra = .
generate double sd = 1
generate double e = 1
local o lintlv(lintlv) lintprv(lintprv) lprodlv(lprodlv) lfaclv(lfaclv) lfacprv(lfacprv) extra(extra) lnf(L) prvsort(obs) sortlst(obs)
* with lprodlv 0 the first point leaves lfaclv = -(log weight)
global HG_adapt 0
global HG_lzpr lzprobg
matrix M_nrfc = (1,3\1,3)
matrix M_nip = (1,1,2\1,1,2)
matrix M_ip = (1,1,1)
matrix M_zps1 = (-.5)
matrix M_zps2 = (-1.2)
_gllamm_lnu, `o' levno(2) first(1) what(0)
assert abs(lfaclv - 1.7) < 1e-15
* no latent variable at the level: 0
matrix M_nrfc = (1,1\1,1)
_gllamm_lnu, `o' levno(2) first(1) what(0)
assert lfaclv == 0
* adaptive: log sd + (z^2 - e^2)/2 per latent variable; a zero sd is missing
matrix M_nrfc = (1,3\1,3)
global HG_adapt 1
global HG_SD1 sd
global HG_SD2 sd
global HG_E11 e
global HG_E21 e
matrix M_znow = (1, 2)
replace sd = exp(.25) in 2
replace sd = 0 in 3
_gllamm_lnu, `o' levno(2) first(1) what(0)
assert abs(lfaclv[1] - (1.7 - 1.5)) < 1e-15
assert abs(lfaclv[2] - (1.7 - 1.5 - .5)) < 1e-15
assert mi(lfaclv[3])
* one point set with the correction of random effects f+1 ... F
global HG_lzpr lzprobm
matrix M_nrfc = (1,2\1,3)
_gllamm_lnu, `o' levno(2) first(1) what(0)
assert abs(lfaclv[1] - (.5 - 1.5)) < 1e-15
assert abs(lfaclv[2] - (.5 - 1.5 - .5)) < 1e-15
assert mi(lfaclv[3])
* point weights, what(2): with three points, points 1 and 2 rescaled by
* the step, point 3 the new term on the integral's scale
global HG_adapt 0
global HG_lzpr lzprobf
matrix M_nrfc = (0,1\0,1)
matrix M_nip = (1\1)
matrix M_zps1 = (0, 600)
matrix M_np = (0, 0)
generate double p1 = 5
generate double p2 = 7
generate double p3 = .
global HG_p1 p1
global HG_p2 p2
global HG_p3 p3
matrix M_ip = (1, 3)
_gllamm_lnu, `o' levno(2) first(1) what(2)
assert p1 == 5 & p2 == 7 & p3 == 1
matrix M_ip = (2, 3)
_gllamm_lnu, `o' levno(2) first(0) what(2)
assert reldif(p1, 5*exp(-100)) < 1e-15 & reldif(p2, 7*exp(-100)) < 1e-15
assert reldif(p3, exp(500)) < 1e-15
* no current point (M_ip[1,2] below 1): the weights stay
matrix M_ip = (1, 0)
_gllamm_lnu, `o' levno(2) first(1) what(2)
assert p1 == 5*exp(-100) & p3 == exp(500)
* posterior moments, what(1), at level 3: the lower level's sums divided
* by its integral, then added on the running integral's scale
generate double w = 1
global HG_wt2 w
global HG_tprf 2
generate double E12 = 6
generate double V112 = 8
generate double E13 = 0
generate double V113 = 1
global HG_E12 E12
global HG_V112 V112
global HG_E13 E13
global HG_V113 V113
matrix M_nrfc = (0,0,1\0,2,2)
matrix M_nip = (1,1\1,1)
matrix M_ip = (1,1)
replace lintprv = 2
_gllamm_lnu, `o' levno(3) first(1) what(1)
assert E13 == 3 & V113 == 5
assert E12 == 0 & V112 == 0 & lintprv == 0
* a bound of 1 at the level: nothing to add
matrix M_nrfc = (0,0,1\0,2,1)
replace lintprv = 2
_gllamm_lnu, `o' levno(3) first(1) what(1)
assert E13 == 3 & V113 == 5
