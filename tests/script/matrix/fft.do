* fft against numpy (tests/oracles/fft.py): lengths 8 (radix 2) and 7,
* complex input, the inverse of a real series; in and if; by groups; the
* inverse undoing the transform on a long prime length; errors.
matrix input F8 = (6.6859481397227665,3.643061587007815,-0.19361861606159136,-2.154342693537967,-0.753212934447367,0.46173792596217633,-2.780358320063348,2.965409932737829\-1.0712600370285132,1.0793428763727835,-2.178023476364525,2.1711008429541065,0.7546383154977225,1.9410968328608231,-2.5262282645990632,-3.4998417820704733)
matrix input F7 = (4.553732750242242,2.6910079540637555,-2.3154863469481985,-0.531833816021656,-1.0164519139333346,0.4110899228211937,3.0982383434312726\-0.11360055670512859,0.09050945230621632,-2.04712383789654,1.5298301484989827,1.2570663372755544,-3.033604865603945,-0.5961045337051359)
matrix input I10 = (0.9268331228360869,0.10454846441137944,-0.07683784094958704,-0.005901748172433269,0.00393515118378629,0.0060069518826616946,0.00393515118378629,-0.0059017481724332735,-0.07683784094958704,0.10454846441137944\0.0,-0.42123471804798385,0.2802959312192898,0.051206299160965064,0.01689996019532447,3.33066907387547e-17,-0.01689996019532447,-0.05120629916096514,-0.2802959312192898,0.42123471804798385)
set obs 10
generate double x = sin(_n) + _n/7
generate double y = cos(2*_n)
fft x y in 1/8, generate(a b)
assert reldif(a, el(F8, 1, _n)) < 1e-13 & reldif(b, el(F8, 2, _n)) < 1e-13 in 1/8
assert a == . & b == . in 9/10
fft x y if _n <= 7, generate(c d)
assert reldif(c, el(F7, 1, _n)) < 1e-13 & reldif(d, el(F7, 2, _n)) < 1e-13 in 1/7
fft x, generate(e f) inverse
assert abs(e - el(I10, 1, _n)) < 1e-15 & abs(f - el(I10, 2, _n)) < 1e-15
* by groups: each group on its own, the same as in ranges
generate g = _n > 7
sort g
by g: fft x y, generate(h k)
fft x y in 8/10, generate(h2 k2)
assert reldif(h, el(F7, 1, _n)) < 1e-13 & reldif(k, el(F7, 2, _n)) < 1e-13 in 1/7
assert h == h2 & k == k2 in 8/10
* the inverse undoes the transform
clear
set obs 997
generate double x = ln(_n) * (-1)^_n
fft x, generate(a b)
fft a b, generate(c d) inverse
assert abs(c - x) < 1e-12 & abs(d) < 1e-12
* errors; a failed fft leaves no variable behind
fft x if _n > 2000, generate(m1 m2)
fft x, generate(a2)
fft x
fft x, generate(q a)
capture confirm variable q
assert _rc == 111
replace x = . in 5
fft x, generate(m1 m2)
generate s = "a"
fft s, generate(m1 m2)
