* _kalman1: a one-state filter with and without p0 (R's KalmanRun gives the
* run without p0), a missing observation, the prediction steps before the
* first observation and across a gap, write-back of Xi and P, and refusals.
clear
set obs 3
gen t = _n
gen double y = 1 in 1
replace y = .4 in 2
replace y = -.3 in 3
tsset t
gen double yhat = .
gen double mse = .
gen double ll = .
matrix F = (.5)
matrix Q = (1)
matrix H = (1)
matrix R = (0)
matrix Xi = (2)
matrix P = (3)
matrix G = (0)
matrix W = (0)
matrix b = (0)
matrix colnames b = _cons
_kalman1 yhat mse ll : y F G Q b H Xi W R P, p0
assert reldif(yhat, cond(t == 1, 2, cond(t == 2, .5, .2))) < 1e-15
assert mse == cond(t == 1, 3, 1)
local l2p = ln(2*_pi)
assert reldif(ll, -.5*(`l2p' + ln(3) + 1/3)) < 1e-15 in 1
assert reldif(ll, -.5*(`l2p' + .01)) < 1e-15 in 2
assert reldif(ll, -.5*(`l2p' + .25)) < 1e-15 in 3
assert reldif(Xi[1,1], -.3) < 1e-15 & P[1,1] == 0
* without p0 the first observation is predicted once from Xi and P
matrix Xi = (2)
matrix P = (3)
_kalman1 yhat mse ll : y F G Q b H Xi W R P
assert reldif(yhat, 1) < 1e-15 in 1
assert reldif(mse, 1.75) < 1e-15 in 1
assert reldif(y - yhat, cond(t == 1, 0, cond(t == 2, -.1, -.5))) < 1e-14 | abs(y - yhat) < 1e-15
* a missing y: prediction and mse stored, contribution 0, state not updated
replace y = . in 2
matrix Xi = (2)
matrix P = (3)
_kalman1 yhat mse ll : y F G Q b H Xi W R P, p0
assert ll == 0 in 2
assert reldif(yhat, .5) < 1e-15 in 2
assert reldif(mse, 1) < 1e-15 in 2
* the state after t = 1 is (1, 0); t = 2 only predicts: .25 and 1.25
assert reldif(yhat, .25) < 1e-15 in 3
assert reldif(mse, 1.25) < 1e-15 in 3
* primeiter(3) without p0: four predictions before t = 1
matrix Xi = (2)
matrix P = (3)
_kalman1 yhat mse ll : y F G Q b H Xi W R P in 1, primeiter(3)
assert reldif(yhat, 2*.5^4) < 1e-15 in 1
assert reldif(mse, 3*.5^8 + 1 + .25 + .0625 + .015625) < 1e-15 in 1
* times 1 and 4: three predictions before the second observation
replace t = 4 in 3
sort t
matrix Xi = (2)
matrix P = (3)
_kalman1 yhat mse ll : y F G Q b H Xi W R P if t != 2, p0
assert reldif(yhat, .125) < 1e-15 in 3
assert reldif(mse, 1 + .25 + .0625) < 1e-15 in 3
replace t = 3 in 3
sort t
* a regressor through its time-series operator
matrix b = (10, 0)
matrix colnames b = L.t _cons
matrix Xi = (0)
matrix P = (0)
matrix Q = (0)
_kalman1 yhat mse ll : y F G Q b H Xi W R P, p0
assert yhat == . & ll == 0 in 1
assert yhat == cond(t == 2, 10, 20) in 2/3
matrix b = (0)
matrix colnames b = _cons
matrix Q = (1)
* refusals
matrix H2 = (1 \ 1)
matrix Xi3 = (1 \ 1 \ 1)
_kalman1 yhat mse ll : y F G Q b H2 Xi3 W R P
matrix Xi2 = (1 \ 1)
_kalman1 yhat mse ll : y F G Q b H Xi2 W R P
matrix b2 = (0 \ 0)
_kalman1 yhat mse ll : y F G Q b2 H Xi W R P
_kalman1 yhat mse ll : y F G Q b H Xi W R P, bogus
* a sum check names the sum alone
matrix R2 = (1, 0 \ 0, 1)
_kalman1 yhat mse ll : y F G Q b H Xi W R2 P
_kalman1 yhat mse ll : y F G R2 b H Xi W R P
matrix Hw = (1, 0)
matrix R2 = (0, 0 \ 0, 0)
_kalman1 yhat mse ll : y F G Q b Hw Xi W R2 P
_kalman1 yhat mse nosuch : y F G Q b H Xi W R P
_kalman1 yhat mse ll y F G Q b H Xi W R P
_kalman1 yhat mse ll : y F G Q b H Xi W R nosuchmat
replace t = . in 2
sort t
_kalman1 yhat mse ll : y F G Q b H Xi W R P
replace t = 2 if t == .
sort t
char _dta[_TStvar]
_kalman1 yhat mse ll : y F G Q b H Xi W R P
* stateonly: the state is never updated, so the predictions run on from
* the starting values and Xi and P end as predicted
tsset t
replace y = .4 in 2
matrix Xi = (2)
matrix P = (3)
_kalman1 yhat mse ll : y F G Q b H Xi W R P, p0 stateonly
assert reldif(yhat, 2 * .5^(t - 1)) < 1e-15
assert reldif(mse, cond(t == 1, 3, cond(t == 2, 1.75, 1.4375))) < 1e-15
assert reldif(ll, -.5*(ln(2*_pi) + ln(1.75) + .6^2/1.75)) < 1e-15 in 2
assert reldif(Xi[1,1], .5) < 1e-15 & reldif(P[1,1], 1.4375) < 1e-15
