* _gllamm_ord refusals in the order they are checked, the thresholds each
* group needs, and a response matrix not stored full when the pass would be
* split over threads
clear
set obs 84
generate double y = 1
generate double xb = .4
generate double k1 = -.5
generate double k2 = 1
generate double zu = 0
generate double lnf = .
matrix O = (1,2)
matrix N = (3,2)
matrix R = (1,1\2,2\3,0)
local m olog(O) nresp(N) resp(R)
_gllamm_ord lnf y, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ologit) `m'
_gllamm_ord lnf, xb(xb k1 k2) zu(zu) nlog(1) link(ologit) `m'
_gllamm_ord lnf, y(y) zu(zu) nlog(1) link(ologit) `m'
_gllamm_ord lnf, y(y) xb(xb k1 k2) nlog(1) link(ologit) `m'
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(-1) link(ologit) `m'
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(1) `m'
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ologit) nresp(N) resp(R)
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ologit) `m' bogus
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ologit) olog(nosuch) nresp(N) resp(R)
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(3) link(ologit) `m'
matrix O3 = (1,2,3)
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(3) link(ologit) olog(O3) nresp(N) resp(R)
matrix N3 = (3,2,2)
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(3) link(ologit) olog(O3) nresp(N3) resp(R)
matrix N4 = (4,2)
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ologit) olog(O) nresp(N4) resp(R)
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(soprobit) `m'
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ologit probit) `m'
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(2) link(ologit) `m'
* three thresholds are needed over both columns of nresp, even for nlog(1)
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ologit) `m'
* a group of one category, or thresholds past the list
matrix N1 = (1,2)
_gllamm_ord lnf, y(y) xb(xb k1) zu(zu) nlog(1) link(ologit) olog(O) nresp(N1) resp(R)
matrix N5 = (3,0)
_gllamm_ord lnf, y(y) xb(xb k1) zu(zu) nlog(1) link(ologit) olog(O) nresp(N5) resp(R)
* resp stored symmetric: refused when the pass is split, taken serially
matrix N = (3)
matrix accum S = xb k1 k2, nocons
quietly set processors 2
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ologit) olog(O) nresp(N) resp(S)
quietly set processors 1
_gllamm_ord lnf, y(y) xb(xb k1 k2) zu(zu) nlog(1) link(ologit) olog(O) nresp(N) resp(S)
