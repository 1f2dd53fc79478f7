* A random-intercept Poisson likelihood by three-point Gauss-Hermite
* quadrature, run as the ado side runs it: per point, the response part
* (_gllamm_fl) and then the level-2 integration (_gllamm_lnu); the sum of
* the panel log integrals against the reference (tests/oracles/gllamm.txt).
* The integration gives the same bits on one and on two processors.
run fixtures/fixture_f.do
generate obs = _n
sort id obs
generate double zu = .
generate double lnf = .
generate double mu = .
generate double lintprv = .
generate double lfacprv = 0
generate double lprodlv = .
generate double lintlv = .
generate double lfaclv = .
generate double extra = .
global HG_adapt 0
global HG_lzpr lzprobf
matrix M_nrfc = (0,1\0,1)
matrix M_nip = (1\1)
matrix M_np = (0,0)
matrix M_zps1 = (-1.7917594692280545, -.40546510810816477, -1.7917594692280536)
matrix Z = (-1.2247448713915894, -9.8628449910984019e-17, 1.2247448713915894)
program define integrate
    forvalues m = 1/3 {
        quietly replace zu = sqrt(2)*Z[1,`m']
        _gllamm_fl lnf mu, y(yc) xb(xb) zu(zu) family(poiss) link(log)
        quietly replace lintprv = lnf
        matrix M_ip = (`m')
        _gllamm_lnu, levno(2) lintlv(lintlv) lintprv(lintprv) lprodlv(lprodlv) lfaclv(lfaclv) lfacprv(lfacprv) extra(extra) lnf(L) prvsort(obs) sortlst(id) first(`=`m'==1') what(0)
    }
end
quietly set processors 1
integrate
quietly by id: generate double pl = ln(lintlv) - lfaclv if _n == _N
quietly summarize pl
assert reldif(r(sum), -579.86055218032516) < 1e-10
generate double lintlv1 = lintlv
generate double lfaclv1 = lfaclv
generate double lprodlv1 = lprodlv
quietly set processors 2
integrate
assert lintlv == lintlv1 & lfaclv == lfaclv1 & lprodlv == lprodlv1
