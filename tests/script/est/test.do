* Wald tests after least squares against R's F, df and p
* (tests/data/estimation/tests.csv, written by tests/oracles/estimation.R;
* fixtures/estfixture.csv is a copy of its fixture.csv).
quietly insheet using fixtures/estfixture.csv, clear double
capture noisily _test x1
di _rc
quietly _regress yc x1 x2 x3
program define near
  args got want
  if abs((`got') - (`want')) > 1e-10 * abs(`want') {
    di as error "`got' is not `want'"
    exit 9
  }
end
_test x1 x2
near r(F) 14.904879055424765
near r(p) 1.9240648800350029e-05
assert r(df) == 2 & r(df_r) == 36 & r(drop) == 0
quietly _test x1 = x2
near r(F) 29.461920541391372
near r(p) 4.0434218006088469e-06
quietly _test x1 + x2 = 1
near r(F) 29.778768796179673
near r(p) 3.6970793719940439e-06
_test (x1 = 0) (x2 = x3)
near r(F) 14.978352973292656
near r(p) 1.8483481423383599e-05
quietly _test x3
near r(F) 3.6623339498559546
_test x1 x2, accumulate
near r(F) 10.161610025860059
near r(p) 5.4579271167676089e-05
assert r(df) == 3
* an empty line repeats the last test
quietly _test
near r(F) 10.161610025860059
* a repeated restriction is dropped
_test (x1 = x2) (2*x1 = 2*x2)
near r(F) 29.461920541391372
assert r(df) == 1 & r(drop) == 1
quietly _test _b[x1] = [#1]x2
near r(F) 29.461920541391372
* refusals leave the last test as it was
capture noisily _test nosuch
di _rc
capture noisily _test [eq2]x1
di _rc
capture noisily _test x1*x2 = 0
di _rc
capture noisily _test x1, bogus
di _rc
quietly _test
near r(F) 29.461920541391372
* without residual degrees of freedom the test is chi2
program define postit, eclass
  matrix input b = (1, 2)
  matrix colnames b = a c
  matrix input V = (1, 0 \ 0, 4)
  matrix colnames V = a c
  matrix rownames V = a c
  ereturn post b V
end
postit
capture noisily _test
di _rc
capture noisily _test a, accumulate
di _rc
_test a c
near r(chi2) 2
near r(p) exp(-1)
