* Conditional logit against R's clogit (exact) (tests/data/censored/ref.csv,
* written by tests/oracles/censored_ordered.R from fixtures/censfixture.csv).
program define near
  args got want tol
  if abs((`got') - (`want')) > `tol' * abs(`want') {
    di as error "`got' is not `want'"
    exit 9
  }
end
quietly insheet using fixtures/censref.csv, clear double
forvalues i = 1/`=_N' {
  local nm = name[`i']
  scalar r_`nm' = value[`i']
}
quietly insheet using fixtures/censfixture.csv, clear double
* fits against R: plain (groups of one and of two positives), with an
* offset, and frequency weights against the groups repeated w times; the
* starting values come from a previous fit, as the calling program leaves them
program define chkcl
  args p opts wt
  quietly _logit yg x1 x2
  quietly _clogit yg x1 x2 `wt', group(g) `opts'
  near _b[x1] r_`p'_b1 1e-7
  near _b[x2] r_`p'_b2 1e-7
  matrix V = e(V)
  near V[1,1] r_`p'_V11 1e-6
  near V[1,2] r_`p'_V12 1e-6
  near V[2,2] r_`p'_V22 1e-6
  near e(ll) r_`p'_ll 1e-9
  near e(ll_0) r_`p'_ll0 1e-9
end
chkcl cl
assert e(N) == 300 & e(df_m) == 2 & "`e(group)'" == "g" & "`e(cmd)'" == "clogit"
assert "`e(predict)'" == "clogit_p" & "`e(chi2type)'" == "LR"
chkcl clo offset(o)
chkcl clw "" [fw=w]
assert e(N) == 625
* output and replay
_clogit, or
* refusals
capture noisily _clogit yg x1 x2
di _rc
sort g
capture noisily by g: _clogit
di _rc
gen wbad = cond(mod(_n, 5) == 0, 2, 1)
capture noisily _clogit yg x1 x2 [fw=wbad], group(g)
di _rc
gen yall = g > 30
capture noisily _clogit yall x1, group(g)
di _rc
ereturn clear
capture noisily _clogit yg x1 x2, group(g)
di _rc
* three groups of one positive and one negative: ll_0 = -3 ln 2; a group of
* five with two positives adds -ln 10; groups without variation and a
* regressor constant within groups are dropped with their notes
clear
input str3 g y x z
a 1 .5 1
a 0 .1 1
b 1 .3 2
b 0 .9 2
c 0 .2 3
c 1 .4 3
d 1 .1 4
d 1 .7 4
e 0 .6 5
e 0 .8 5
f 0 .35 5
end
quietly _logit y x
_clogit y x z, group(g) nolog
near e(ll_0) -3*ln(2) 1e-12
assert e(N) == 6
set obs 16
replace g = "h" in 12/16
replace y = cond(_n <= 13, 1, 0) in 12/16
replace x = _n/10 in 12/16
replace z = 6 in 12/16
quietly _logit y x
quietly _clogit y x, group(g)
near e(ll_0) -3*ln(2)-ln(10) 1e-12
* under by a group without variation is skipped
sort g
capture noisily by g: _clogit y x if g < "g", group(g) nolog nodisplay
di _rc
* a kept weight total beyond the 32-bit count is refused
clear
input g y x w
1 1 .5 1000000000
1 0 .1 1000000000
2 1 .3 1000000000
2 0 .9 1000000000
3 0 .2 1000000000
3 1 .4 1000000000
end
quietly _logit y x
capture noisily _clogit y x [fw=w], group(g) nolog
di _rc
* dropped groups are counted by their frequency weights (a group of two
* observations of weight 2 is 2 groups of 4 obs), by one under iweights
clear
input g y x w
1 1 .5 1
1 0 .1 1
2 1 .3 1
2 0 .9 1
3 0 .2 1
3 1 .4 1
4 1 .6 2
4 1 .8 2
end
quietly _logit y x
_clogit y x [fw=w], group(g) nolog nodisplay
quietly _logit y x
_clogit y x [iw=w], group(g) nolog nodisplay
