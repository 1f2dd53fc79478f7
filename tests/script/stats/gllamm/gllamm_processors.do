* The passes split over threads give the same bits as the serial ones: unit
* sums whose units cross the share borders, and the per-observation results
* of the families and of the ordinal links
clear
set obs 1001
generate obs = _n
generate u = ceil(_n/29)
sort u obs
generate double v = cond(mod(_n, 13) == 0, ., sin(_n)*exp(mod(_n, 5)) / 3)
generate double lintprv = v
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
matrix M_np = (0,0)
matrix M_zps1 = (-.25)
local o levno(2) lintlv(lintlv) lintprv(lintprv) lprodlv(lprodlv) lfaclv(lfaclv) lfacprv(lfacprv) extra(extra) lnf(L) prvsort(obs) sortlst(u) first(1) what(0)
* the serial sums, in observation order, at each unit's last observation
by u: generate double s = sum(v)
by u: replace s = . if _n < _N
forvalues p = 1/2 {
    quietly set processors `p'
    quietly replace lprodlv = 0
    _gllamm_lnu, `o'
    assert lprodlv == s
}
* families and ordinal links
generate double y = mod(_n, 3)
generate double d = 2
generate double xb = cos(_n)
generate double zu = sin(_n/3)
generate double k1 = -.5
generate double k2 = .7
generate double st = 1.3
generate f = 1 + mod(_n, 4)
matrix O = (1)
matrix N = (3)
matrix R = (0\1\2)
forvalues p = 1/2 {
    quietly set processors `p'
    generate double lnf`p' = .
    generate double mu`p' = .
    _gllamm_fl lnf`p' mu`p', y(y) xb(xb) zu(zu) family(binom poiss gauss gamma) fv(f) link(logit) denom(d) st(st)
    generate double ord`p' = .
    _gllamm_ord ord`p', y(y) xb(xb k1 k2) zu(zu) nlog(1) olog(O) nresp(N) resp(R) link(oprobit)
}
assert lnf1 == lnf2 & mu1 == mu2 & ord1 == ord2
