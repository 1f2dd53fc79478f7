* predict after ordered logit and probit against MASS::polr
* (tests/oracles/ordered_predict.R writes fixtures/ordpred.csv): the
* probability of every outcome and of the one outcome() names, the index
* and its standard error, and the refusals.
quietly insheet using fixtures/ordpred.csv, clear double
program define near
  args got want tol
  tempvar d
  quietly generate double `d' = abs(`got' - `want') / abs(`want')
  quietly summarize `d', meanonly
  if r(max) > `tol' | r(N) != 300 {
    di as error "`got' is not `want': " r(max)
    exit 9
  }
end
program define chkpred
  args m cmd
  quietly `cmd' yo x1 x2
  predict double(q1 q2 q3 q4)
  forvalues k = 1/4 {
    near q`k' `m'_p`k' 1e-8
  }
  assert abs(q1 + q2 + q3 + q4 - 1) < 1e-14
  predict double p
  predict double p2, outcome(2)
  predict double p3, outcome(#3)
  predict double p4, pr o(4)
  assert p == q1 & p2 == q2 & p3 == q3 & p4 == q4
  predict double xb, xb
  near xb `m'_xb 1e-8
  predict double s, stdp
  near s `m'_stdp 1e-6
  local l : variable label q3
  assert "`l'" == "Pr(yo==3)"
  drop q1-q4 p p2-p4 xb s
end
chkpred ol ologit
chkpred op oprobit
* a type written once before the names is the type of every new variable
quietly ologit yo x1 x2
predict double(q1 q2 q3 q4)
predict double r1 r2 r3 r4
confirm double variable r1 r2 r3 r4
assert r1 == q1 & r2 == q2 & r3 == q3 & r4 == q4
predict float s1 double s2 s3 s4
confirm float variable s1 s3 s4
confirm double variable s2
drop q1-q4 r1-r4 s1-s4
* the outcomes take the values of the outcome, not their positions
quietly replace yo = 10 * yo
quietly ologit yo x1 x2
predict double a if x1 > 0, outcome(20)
predict double b if x1 > 0, outcome(#2)
assert a == b
local l : variable label a
assert "`l'" == "Pr(yo==20)"
predict double n, nolabel
local l : variable label n
assert "`l'" == ""
* refusals
predict p1 p2 p3
predict p1 p2 p3 p4 p5
predict p, outcome(2)
predict p, outcome(#5)
predict p1 p2 p3 p4, outcome(10)
predict p, xb outcome(10)
predict p1 p2, stdp
predict p, bogus
* without regressors the probabilities are the observed proportions and
* the index is 0
quietly oprobit yo
predict double(c1 c2 c3 c4)
assert abs(c1 - 115/300) < 1e-9 & abs(c2 - 75/300) < 1e-9
assert abs(c3 - 68/300) < 1e-9 & abs(c4 - 42/300) < 1e-9
predict double z, xb
assert z == 0
