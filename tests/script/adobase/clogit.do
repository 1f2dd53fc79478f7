* clogit over _clogit against R (survival::clogit, exact likelihood;
* tests/oracles/censored_ordered.R, fixtures/censref.csv): the first
* command of the session, after a fit whose coefficients do not fit, and
* with weights and an offset
run fixtures/near.do
readref fixtures/censref.csv
quietly insheet using fixtures/censfixture.csv, clear double
program define chkcl
  args p opts
  near _b[x1] r_`p'_b1 1e-8
  near _b[x2] r_`p'_b2 1e-8
  matrix V = e(V)
  near V[1,1] r_`p'_V11 1e-6
  near V[1,2] r_`p'_V12 1e-6
  near V[2,2] r_`p'_V22 1e-6
  near e(ll) r_`p'_ll 1e-9
  near e(ll_0) r_`p'_ll0 1e-9
  assert "`e(cmd)'" == "clogit" & "`e(group)'" == "g"
end
clogit yg x1 x2, group(g)
chkcl cl
quietly mlogit yo x1 x2
quietly clogit yg x1 x2, group(g) offset(o)
chkcl clo
quietly regress y x2 x1 c
quietly clogit yg x1 x2 [fw=w], strata(g)
chkcl clw
assert e(N) == 625
* odds ratios, and the replay shows the same table
quietly clogit yg x1 x2, group(g)
clogit, or
* group() is required: the message of _clogit, and the results in memory stay
capture noisily clogit yg x1 x2
di _rc
assert "`e(cmd)'" == "clogit" & e(N) == 300
capture noisily clogit yg nosuch, group(g)
di _rc
