* kdensity and lowess: the estimate at the points equals what the kernels
* return when called directly; generate(), results and errors
exuse orchards, clear
kdensity harvest, nograph n(50) width(40) kernel(biweight) generate(px pd)
assert r(n) == 50 & r(width) == 40 & r(N) == 60 & "`r(kernel)'" == "biweight"
summarize harvest, meanonly
assert px[1] == r(min) & reldif(px[50], r(max)) < 1e-12 & px[51] == .
gen double d2 = .
_KDE harvest, at(px) kde(d2) width(40) biweight
assert pd == d2
* weights and the default width (0.9 min(sd, iqr/1.349) / N^(1/5))
kdensity harvest [fw=workers], nograph at(harvest) generate(wd)
gen double wd2 = .
_KDE harvest [fw=workers], at(harvest) kde(wd2) width(`r(width)') epanechnikov
assert wd == wd2
summarize harvest [fw=workers], detail
local s = min(r(sd), (r(p75) - r(p25)) / 1.349)
kdensity harvest [fw=workers], nograph
assert reldif(r(width), 0.9 * `s' / r(N)^(1/5)) < 1e-12
* iweights: the kernel sum over h alone, the aweight estimate times the
* weight total; the default width is the one of the same aweights
kdensity harvest [iw=area], nograph at(harvest) width(40) generate(iwd)
assert r(N) == 60 & r(width) == 40
kdensity harvest [aw=area], nograph at(harvest) width(40) generate(awd)
summarize area, meanonly
assert reldif(iwd, awd * r(sum)) < 1e-12
kdensity harvest [aw=area], nograph
local w = r(width)
kdensity harvest [iw=area], nograph
assert r(width) == `w'
* lowess: the smooth is _LOWESS's, adjust rescales it to the mean of y
lowess harvest area, bwidth(.5) nograph generate(s1)
gen double s2 = .
_LOWESS harvest area, lowess(s2) bwidth(.5)
assert s1 == s2
lowess harvest area, mean noweight nograph generate(s3)
gen double s4 = .
_LOWESS harvest area, lowess(s4) bwidth(.8) mean noweight
assert s3 == s4
lowess harvest area, adjust nograph generate(s5)
assert r(bwidth) == .8 & r(N) == 60
summarize harvest, meanonly
local m = r(mean)
summarize s5, meanonly
assert reldif(r(mean), `m') < 1e-12
lowess organic area, logit nograph generate(s6)
assert s6 < . if area < .
* drawn: kdensity's two curves and lowess's points and smooth
kdensity harvest, normal
lowess harvest area, t1title(Smooth)
* errors
capture noisily kdensity harvest, kernel(foo)
assert _rc == 198
capture noisily kdensity harvest, n(1000)
assert _rc == 198
foreach w in -1 0 abc {
	capture noisily kdensity harvest, nograph width(`w')
	assert _rc == 198
}
capture noisily _KDE harvest, at(px) kde(d2) width(-1)
assert _rc == 198
capture noisily kdensity harvest, generate(a)
assert _rc == 198
capture noisily kdensity harvest, generate(px q)
assert _rc == 110
capture noisily kdensity harvest if harvest > 1e9
assert _rc == 2000
capture noisily lowess harvest, nograph
assert _rc == 102
capture noisily lowess harvest area, bwidth(0)
assert _rc == 198
capture noisily lowess harvest area, generate(s1)
assert _rc == 110
