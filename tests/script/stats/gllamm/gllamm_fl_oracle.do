* _gllamm_fl: the log likelihood of each response family under each link,
* against reference values (tests/oracles/gllamm.txt), and the edges of the
* families and links
clear
set obs 3
generate double y = 3
generate double d = 5
generate double xb = .5
generate double zu = -.3
generate double s = 1.5
generate double lnf = .
generate double mu = .
program define chk
    args fam link ref
    quietly _gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(`fam') link(`link') denom(d) st(s)
    assert abs(lnf - (`ref')) < 1e-13*abs(`ref')
end
chk binom logit   -1.0881092539139134
chk poiss log     -2.4131622273882249
chk gauss ident   -3.0666258635350587
chk gamma log     -2.8408710969857971
chk poiss probit  -4.0090322398354807
chk binom cll     -1.1881113397197947
chk binom ll      -2.0602171257487978
chk gauss recip   -2.2132925302017261
chk gauss sprobit -2.6549896725299948
* binomial with mu 0: y = 0 gives 0, y = 1 gives -100
replace y = _n - 1
replace d = 1
replace xb = 0
replace zu = 0
replace lnf = .
_gllamm_fl lnf mu in 1/2, y(y) xb(xb) zu(zu) family(binom) link(ident) denom(d)
assert lnf[1] == 0 & lnf[2] == -100 & mi(lnf[3])
* gamma with mu below 0: mu is raised to .0001 and used
replace y = 3
replace xb = -2
_gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(gamma) link(ident) st(s)
assert mu == .0001
assert abs(lnf - (-13330.900189927559)) < 1e-13*13330.9
* without lv() every link runs and the last one stays
replace xb = .2
_gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(poiss) link(logit probit)
assert mu == normal(.2)
* a logit of eta below -709 is missing, not 0; recip of 0 and sprobit with
* a zero scale are missing
replace xb = -710
_gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(poiss) link(logit)
assert mi(mu)
replace xb = 0
replace s = 0
_gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(gauss) link(recip) st(s)
assert mi(mu) & mi(lnf)
_gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(poiss) link(sprobit) st(s)
assert mi(mu)
* links chosen by lv() through oth(); families by fv(); others keep theirs
replace s = 1.5
replace xb = .5
replace zu = -.3
generate f = _n
matrix O = (1,2)
replace mu = -9
_gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(poiss) link(log ident) lv(f) oth(O)
assert mu[1] == exp(.5-.3) & mu[2] == .5-.3 & mu[3] == -9
replace lnf = -9
replace d = 5
_gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(binom poiss) fv(f) link(logit) denom(d)
assert abs(lnf[1] - (-1.0881092539139134)) < 1e-13
assert abs(lnf[2] - (-4.1360100746853083)) < 1e-13
assert lnf[3] == -9
* the if condition selects the observations of the families
replace lnf = -9
_gllamm_fl lnf mu if f != 2, y(y) xb(xb) zu(zu) family(poiss) link(log)
assert (lnf == -9) == (f == 2)
