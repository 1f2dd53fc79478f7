* _gllamm_fl composite links: per component, the sums of mu times the
* component's weight over each cluster run go into mu of the observations
* of that component; observations of no component get missing and no
* family contribution
clear
set obs 6
generate double y = 1
generate double xb = _n/10
generate double zu = 0
generate c = 1 + (_n > 3)
generate ind = cond(_n == 2, 2, cond(_n == 5, 0, 1))
generate double co1 = _n
generate double co2 = 10
generate double lnf = -9
generate double mu = .
global HG_ind ind
global HG_co1 co1
global HG_co2 co2
* one run over the whole range
_gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(poiss) link(ident) comp(1)
assert abs(mu - 9.1) < 1e-12 if ind == 1
assert mi(mu) if ind != 1
assert abs(lnf - (log(9.1) - 9.1)) < 1e-12 if ind == 1
assert lnf == -9 if ind == 0
* runs by cluster(), two components
_gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(poiss) link(ident) comp(2) cluster(c)
assert abs(mu - cond(_n <= 3, 1.4, 7.7)) < 1e-12 if ind == 1
assert abs(mu[2] - 6) < 1e-12 & mi(mu[5])
* macros that are missing, name no variable, or hold more than a name
global HG_co2
_gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(poiss) link(ident) comp(2)
global HG_ind nosuch
_gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(poiss) link(ident) comp(1)
global HG_ind ind_and_a_name_longer_than_the_limit
_gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(poiss) link(ident) comp(1)
global HG_ind
_gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(poiss) link(ident) comp(1)
