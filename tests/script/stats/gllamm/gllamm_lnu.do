* _gllamm_lnu: unit sums of the lower level, the running integral of a
* level with its scale step, the log prior weight of the point, and the
* conversion and clearing of the lower level above level 2
clear
set obs 5
generate id = 1 + (_n > 2)
generate obs = _n
generate double lintprv = cond(_n == 4, ., -_n)
replace lintprv = -4 in 5
generate double lfacprv = 0
generate double lprodlv = .
generate double lintlv = .
generate double lfaclv = .
generate double extra = .
global HG_adapt 0
global HG_lzpr lzprobf
matrix M_nrfc = (0,1\0,1)
matrix M_nip = (1\1)
matrix M_ip = (1)
matrix M_zps1 = (0, 600)
matrix M_np = (0, 0)
scalar L = 0
local o lintlv(lintlv) lintprv(lintprv) lprodlv(lprodlv) lfaclv(lfaclv) lfacprv(lfacprv) extra(extra) lnf(L) prvsort(obs) sortlst(id) what(0)
* units of 2 and 3: the sums of the non-missing values at each unit's last
* observation, missing elsewhere; level 2 leaves lintprv as it is
_gllamm_lnu, `o' levno(2) first(1)
assert mi(lprodlv[1]) & lprodlv[2] == -3 & mi(lprodlv[3]) & mi(lprodlv[4]) & lprodlv[5] == -7
assert lintprv[5] == -4 & mi(lintprv[4])
* the first point: lintlv 1 and lfaclv = -(lprodlv + log weight)
assert lintlv[5] == 1 & extra[5] == 0 & lfaclv[5] == 7
* a second point with the same log weight adds 1
_gllamm_lnu, `o' levno(2) first(0)
assert lintlv[5] == 2 & extra[5] == 0 & lfaclv[5] == 7
* a point 600 above the first: the step moves 100 into lfaclv
_gllamm_lnu, `o' levno(2) first(1)
matrix M_ip = (2)
_gllamm_lnu, `o' levno(2) first(0)
assert extra[5] == -100 & lfaclv[5] == -93
assert reldif(lintlv[5], exp(-100) + exp(500)) < 1e-15
* an option no finder takes is ignored; without M_np the point set's
* weight is used after M_np's message
matrix drop M_np
_gllamm_lnu, `o' levno(2) first(0) nosuchoption(1)
assert extra[5] == 0 & reldif(lintlv[5], exp(-100) + 2*exp(500)) < 1e-15
matrix M_np = (0, 0, 0)
* level 3: lintprv becomes (log lintprv - lfacprv) times the level 2 weight,
* is summed per unit, and the lower level is cleared
generate double w = 2
global HG_wt2 w
replace lintprv = exp(-1)
replace lfacprv = .5
matrix M_nrfc = (0,0,1\0,0,1)
matrix M_nip = (1,1\1,1)
matrix M_ip = (1,1)
_gllamm_lnu, `o' levno(3) first(1)
assert reldif(lprodlv[2], -6) < 1e-15 & reldif(lprodlv[5], -9) < 1e-15
assert lintprv == 0 & lfacprv == 0
* an integral below 1e-307 at level 3: a note at the result level, lnf()
* set to missing, nothing changed and no error
replace lintprv = 1
replace lintprv = 1e-308 in 3
replace lprodlv = -1
_gllamm_lnu, `o' levno(3) first(1)
display _rc
assert mi(scalar(L)) & lprodlv == -1 & lintprv[3] == 1e-308
