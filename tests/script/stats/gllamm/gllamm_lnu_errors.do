* _gllamm_lnu refusals: required options, the macros it reads, the
* matrices, the prior-weight routine and macro-named variables
clear
set obs 3
generate id = 1
generate obs = _n
generate double lintprv = -1
generate double lfacprv = 0
generate double lprodlv = .
generate double lintlv = .
generate double lfaclv = .
generate double extra = .
matrix M_nrfc = (0,1,2\0,1,2)
matrix M_nip = (1,1\1,1)
matrix M_ip = (1,1)
matrix M_zps1 = (0)
matrix M_np = (0,0,0)
local o lintlv(lintlv) lintprv(lintprv) lprodlv(lprodlv) lfaclv(lfaclv) lfacprv(lfacprv) extra(extra) lnf(L) prvsort(obs) sortlst(id)
_gllamm_lnu, `o' first(1) what(0)
_gllamm_lnu, `o' levno(-1) first(1) what(0)
_gllamm_lnu, lintlv(lintlv) levno(2) first(1) what(0)
_gllamm_lnu, `o' levno(2) what(0)
_gllamm_lnu, `o' levno(2) first(1)
_gllamm_lnu varname, `o' levno(2) first(1) what(0)
_gllamm_lnu, `o' levno(2) first(1) what(1)
global HG_tprf 2
_gllamm_lnu, `o' levno(2) first(1) what(1)
global HG_adapt x
_gllamm_lnu, `o' levno(2) first(1) what(0)
global HG_adapt 0
_gllamm_lnu, `o' levno(2) first(1) what(0)
global HG_lzpr foo
_gllamm_lnu, `o' levno(2) first(1) what(0)
* the unit sums were written before the routine's name was refused
assert lprodlv[3] == -3
global HG_lzpr lzprobf_and_more_than_thirty_two_letters
_gllamm_lnu, `o' levno(2) first(1) what(0)
global HG_lzpr lzprobf
matrix drop M_zps1
_gllamm_lnu, `o' levno(2) first(1) what(0)
matrix M_zps1 = (0)
matrix drop M_ip
_gllamm_lnu, `o' levno(2) first(1) what(0)
matrix M_ip = (1,1)
* level 3 needs the level 2 weight variable, and with adaptive quadrature
* the sd and mean variables of each latent variable
quietly replace lintprv = 1
_gllamm_lnu, `o' levno(3) first(1) what(0)
generate double w = 1
generate double sd = 1
global HG_wt2 w
global HG_SD1 sd
global HG_adapt 1
matrix M_znow = (0)
global HG_lzpr lzprobg
quietly replace lintprv = 1
_gllamm_lnu, `o' levno(3) first(1) what(0)
global HG_lzpr lzprobm
quietly replace lintprv = 1
_gllamm_lnu, `o' levno(3) first(1) what(0)
global HG_E12 nosuch
quietly replace lintprv = 1
_gllamm_lnu, `o' levno(3) first(1) what(0)
global HG_E12 sd
quietly replace lintprv = 1
_gllamm_lnu, `o' levno(3) first(1) what(0)
* the lower level's moments with what(1): each look-up is needed
global HG_tprf 2
matrix M_nrfc = (0,1,2\0,2,2)
quietly replace lintprv = 1
_gllamm_lnu, `o' levno(3) first(1) what(1)
