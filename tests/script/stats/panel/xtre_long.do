* The random-intercept words on long panels and large counts, whose panel
* likelihoods underflow unless each is scaled (logF(), each panel's log
* probability near its peak): four logit panels of 1,500 and forty Poisson
* panels of 5 with offsets 3z (before, "cannot compute lnsig2u initial
* value"), counts near 10^5 a panel (where the posterior moments are not
* found and the modes place the points) and more panels, against glmer with
* as many points at the modes (tests/oracles/re_long.R): the log likelihood
* to 1e-8 and the coefficients to 1e-6, both relative. The posterior-moment
* points (mvaghermite) are another rule: with 12 points they reach glmer's
* on the long panels, with 20 on the short ones. xtintreg with point
* observations only against lmer.
run fixtures/long_panels.do
program define chk
  args ll x cons ln
  assert reldif(e(ll), `ll') < 1e-8 & e(converged)
  assert reldif(_b[x], `x') < 1e-6 & reldif(_b[_cons], `cons') < 1e-6
  assert reldif(_b[lnsig2u:_cons], `ln') < 1e-6
end
longlogit 4 1500
quietly xtlogit y x, i(id)
chk -3913.2733750497882 1.0020434926761641 0.19491018499804635 -1.359996123203763
quietly xtlogit y x, i(id) intmethod(aghermite)
chk -3913.2733750497882 1.0020434926761641 0.19491018499804635 -1.359996123203763
* the plain rule, whose likelihood on panels this long has many maxima:
* the one the fit climbs to
quietly xtlogit y x, i(id) intmethod(ghermite)
chk -3920.7020631275 0.99887527894004891 0.079257832656810204 -1.3886064757137806
bigcounts 40 5 3 0
quietly xtpoiss yc x, i(id) offset(off) intmethod(aghermite)
chk -538.39180990307511 0.29672471021962371 -0.36643129280807474 0.037261309582680237
quietly xtpoiss yc x, i(id) offset(off) quad(20)
chk -538.3918137345205 0.29672465718162661 -0.36643117549959564 0.037260030163920169
quietly xtpoiss yc x, i(id) offset(off) quad(20) intmethod(aghermite)
chk -538.3918137345205 0.29672465718162661 -0.36643117549959564 0.037260030163920169
bigcounts 6 10 .5 9
quietly xtpoiss yc x, i(id) offset(off)
chk -145163.5212114577 -0.044019398738277045 -0.22581951410687609 -0.93483942230466277
quietly xtpoiss yc x, i(id) offset(off) intmethod(aghermite)
chk -145163.5212114577 -0.044019398738277045 -0.22581951410687609 -0.93483942230466277
bigcounts 300 4 2 0
quietly xtpoiss yc x, i(id) offset(off) intmethod(aghermite)
chk -2165.2406955746737 0.32946816467519408 -0.36575573157263097 -0.22274915149797875
longlogit 200 50
quietly xtlogit y x, i(id)
chk -6503.4033945324773 1.0103926987070186 0.30676304726335735 -0.96281530797435888
quietly xtlogit y x, i(id) intmethod(aghermite)
chk -6503.4033945324773 1.0103926987070186 0.30676304726335735 -0.96281530797435888
* short panels, whose variance a first Newton step overshoots towards 0,
* where the likelihood is convex in it (before, steps along the gradient
* crept back and stopped unconverged after 100 iterations)
foreach m in mvaghermite aghermite {
  longlogit 30 10
  quietly xtlogit y x, i(id) intmethod(`m')
  chk -197.07241171380508 1.276239211446383 0.42681875228780125 -2.13181242101588
  quietly xtprobit y x, i(id) intmethod(`m')
  chk -197.10684407336996 0.77965020276483321 0.26282024307016771 -3.1276304569474163
  longlogit 60 10
  quietly xtlogit y x, i(id) intmethod(`m')
  chk -401.71141412257333 0.86790706334243695 0.36530852029930433 -2.1161850572298708
  quietly xtprobit y x, i(id) intmethod(`m')
  chk -401.72456028450296 0.53465109246644138 0.22630872253366069 -3.085459639868454
}
* interval regression with point observations only on long panels: the
* linear model, lmer's fit
longlogit 4 1500
generate double yn = .3 + x + (mod(id*37,11) - 5)/5 + (mod(_n*7907,2003)/2003 - .5)*2
foreach m in mvaghermite aghermite {
  quietly xtintreg yn yn x, i(id) intmethod(`m')
  assert reldif(e(ll), -5232.7479695716593) < 1e-8 & reldif(_b[x], 0.99784206045166179) < 1e-6
  assert reldif(_b[_cons], 0.20037022782726924) < 1e-6 & reldif(e(sigma_u), 0.50067111863681357) < 1e-6
  assert reldif(e(sigma_e), 0.57743649509212347) < 1e-6
}
