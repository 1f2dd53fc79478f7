* _KDE, _KDE2 and _LOWESS: the two-point estimate, width 0, missing at()
* values, the rectangle kernel at its edge, iweights, the refusals; lowess
* windows, linear data, noweight mean, k = 0, a window of equal x, and the
* same values on one and four processors on both sides of the splits.
clear
quietly input x a w
0 0 1
10 . 2
0.5 10.99999999 1
end
quietly gen f = .
quietly gen f2 = .
_KDE x in 1/2, at(a) kde(f) width(1)
_KDE2 x in 1/2, at(a) kde(f2) width(1)
display %9.7f f[1] " " %9.7f f2[1] " " f[2] " " f2[2]
_KDE x in 2/3, at(a) kde(f) width(1) rectangle
display f[3]
_KDE x in 1/2 [iw=w], at(a) kde(f) width(2) epan2
display f[1] " " f[3]
_KDE x in 1/2, at(a) kde(f) width(0)
display f[1] " " f[3]
_KDE x, at(a) kde(f) width(1) gau rec
_KDE x, at(a) kde(f) width(-1)
_KDE x, at(a) kde(f) width(1) epan
_KDE x, at(a) kde(f) width(1) epan2x
_KDE x, at(a) kde(f) width(1) epa
_KDE x, at(a) kde(f x) width(1)
_KDE x a, at(a) kde(f) width(1)
clear
quietly set obs 10
quietly gen x = _n
quietly gen y = 3 + 2*x
quietly gen s = .
quietly gen m = .
_LOWESS y x, lowess(s) bwidth(.8)
_LOWESS y x, lowess(m) bwidth(.8) mean noweight
assert s == y
display m[1] " " m[5] " " m[10]
_LOWESS y x, lowess(s) bwidth(.1)
_LOWESS y x, lowess(m) bwidth(.1) mean
assert s == . & m == y
quietly replace x = 1 in 1/3
_LOWESS y x if _n <= 3, lowess(s) bwidth(1)
_LOWESS y x if _n <= 3, lowess(m) bwidth(1) mean
display s[1] " " m[1] " " s[4] " " m[4]
_LOWESS y x, lowess(s) bwidth(0)
_LOWESS y x, lowess(s)
* one and four processors, below and above the split thresholds
quietly set obs 1000
quietly replace x = mod(_n * 7919, 1009) / 100
quietly replace y = sin(x) + mod(_n * 104729, 97) / 97
quietly gen a = x in 1/100
foreach n in 30 1000 {
  quietly set processors 1
  quietly gen k1 = .
  quietly gen l1 = .
  _KDE x in 1/`n', at(a) kde(k1) width(.5) gau
  _LOWESS y x in 1/`n', lowess(l1) bwidth(.3)
  quietly set processors `=min(4, c(processors_max))'
  quietly gen k4 = .
  quietly gen l4 = .
  _KDE x in 1/`n', at(a) kde(k4) width(.5) gau
  _LOWESS y x in 1/`n', lowess(l4) bwidth(.3)
  assert k1 == k4 & l1 == l4
  drop k1 k4 l1 l4
}
quietly set processors 1
