* _GetRho on fixture F: the grid stops where the 12-node likelihood stops
* rising (logit at .6, so rho0 = .5; probit at .3, so rho0 = .2); the
* result in the scalar and the last column of b(); the log lines (their
* values are tests/oracles/re_gee.R's rho_logit_* and rho_probit_*); refusals
run fixtures/fixture_f.do
matrix b = (.74507869077924604, .57073030868236685, 0)
matrix colnames b = x _cons lnsig2u
_GetRho y x, ivar(id) w(one) b(b) rho(rr) logit
assert rr == 0 & b[1,3] == 0 & b[1,1] == .74507869077924604
assert "`: colnames b'" == "r1 r2 r3" & "`: rownames b'" == "r1"
matrix b = (.44924309067084467, .34086907301365776, 0)
_GetRho y x, ivar(id) w(one) b(b) rho(rr) probit
assert abs(rr - ln(.2/.8)) < 1e-12 & b[1,3] == rr
* a likelihood that keeps rising stops at .8 and gives rho0 = .7
matrix b = (0, 0, 0)
generate byte yp = u > 0
quietly _GetRho yp x, ivar(id) w(one) b(b) rho(rr) logit
assert abs(rr - ln(.7/.3)) < 1e-12
* nolog prints nothing
_GetRho y x, ivar(id) w(one) b(b) rho(rr) probit nolog
* refusals: no scalar or matrix is changed
scalar rr = 5
_GetRho y x, ivar(id) w(one) b(b) logit
_GetRho y x, ivar(id) w(one) b(b) rho(rr) probit logit
_GetRho y x, ivar(id) w(one) b(b) rho(rr)
_GetRho y x, ivar(id) b(b) rho(rr) logit
_GetRho y x, ivar(id) w(one) b(b) rho(rr) logit quad(401)
matrix b = (1, 2)
_GetRho y x, ivar(id) w(one) b(b) rho(rr) logit
assert rr == 5
* Counts in the thousands (forty panels of 5 with offsets 3z, from
* fixtures/long_panels.do): a panel whose node values the normaliser
* cannot hold (without one they underflow; with each panel's log
* likelihood at the effect 0 some overflow) is summed scaled by its
* largest node value; the grid is R's (tests/oracles/re_long.R: -3305.9723,
* -664.24677, -622.49293, -717.22117), so rho0 = .2
run fixtures/long_panels.do
bigcounts 40 5 3 0
generate one = 1
generate double lp = yc*(.1 + off) - exp(.1 + off) - lngamma(yc + 1)
by id: generate double lf = sum(lp)
by id: replace lf = lf[_N]
matrix b = (0, .1, 0)
_GetRho yc x, ivar(id) w(one) b(b) rho(rr) poisson offset(off)
assert abs(rr - ln(.2/.8)) < 1e-12
matrix b = (0, .1, 0)
_GetRho yc x, ivar(id) w(one) b(b) rho(rr) poisson offset(off) logF(lf)
assert abs(rr - ln(.2/.8)) < 1e-12
