* The headers of tobit and cnreg show the likelihood-ratio chi2 of the
* slopes with its chi2 p-value, and post e(chi2), e(chi2type) and e(p); the
* table keeps t statistics. The figures are R's survreg
* (tests/oracles/tobit_header.R reads the input block below).
clear
input y x1 x2 c
  0.06 0.51 0.88 0
  0.72 -0.8 0.37 0
  0 0.84 0.72 -1
  1.01 0.39 -0.42 0
  0.93 -1.07 -0.61 0
  0 -0.15 -0.64 -1
  0 1.26 -0.58 -1
  0 0.05 0.08 -1
  0 0.61 -0.53 -1
  1.76 -1.51 0.07 0
  0.22 -0.66 -0.3 0
  0 0.19 -0.43 -1
  1.08 -0.28 0.3 0
  1.13 0.14 0.57 0
  0.6 0.92 0.11 0
  2.48 0.33 0.03 1
  0 0.05 0.8 -1
  0.49 1.48 -0.25 0
  0 1.18 0.62 -1
  0 0.04 0.83 -1
  1.55 0.49 -0.64 0
  1.66 -0.26 -0.2 0
  1.3 -0.21 0.1 0
  1.08 -0.07 -0.29 0
  0 -0.13 0.33 -1
  0.28 -0.98 -0.62 0
  0 -1.34 -0.42 -1
  0.03 -0.79 -0.52 0
  1.37 0.21 0.95 0
  1.64 1.65 0.74 0
  2 -1.16 0.35 1
  0 -0.23 -0.44 -1
  1.26 0.51 0.79 0
  0.24 0.63 0.72 0
  0 -1.31 0.12 -1
  0 -0.1 -0.79 -1
  1.62 0.77 -0.41 0
  0 0.34 -0.62 -1
  0.52 -0.72 -0.45 0
  0.75 0.9 -0.48 0
end
tobit y x1 x2, ll(0)
assert "`e(chi2type)'" == "LR" & e(F) == . & e(df_m) == 2
assert reldif(e(chi2), 0.7213997076379997) < 1e-7
assert reldif(e(p), 0.6971882254492691) < 1e-7
cnreg y x1 x2, censored(c)
assert "`e(chi2type)'" == "LR" & e(F) == . & e(df_m) == 2
assert reldif(e(chi2), 0.8195708242927537) < 1e-7
assert reldif(e(p), 0.6637926767000113) < 1e-7
* the replay shows the same header
quietly tobit y x1 x2, ll(0)
tobit
* censoring codes 1, 2, 3 are read by their sign: all right-censored
generate c3 = c + 2
capture noisily cnreg y x1 x2, censored(c3)
assert _rc == 2000
* codes -2, 0, 2: the note, then the fit of -1, 0, 1
generate c2 = 2 * c
quietly cnreg y x1 x2, censored(c)
scalar ll1 = e(ll)
cnreg y x1 x2, censored(c2) nocoef
assert e(ll) == ll1
