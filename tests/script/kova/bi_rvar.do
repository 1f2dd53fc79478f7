* Shapes: r x c blocks of the broadcast parameters
kova: x = rnormal(2, 3, (0,10), 1); rows(x) + 10*cols(x)
kova: x = rnormal(0, 3, 0, 1); rows(x) + 10*cols(x)
kova: x = rnormal(1.9, 1, 0, 1); rows(x)
kova: x = rnormal(50, 2, (0, 1000), 1)
kova: all(x[.,(1,3)] :< 100) & all(x[.,(2,4)] :> 900)
kova: rnormal(1, 1, (0,1), (1,2,3))
kova: rnormal(-1, 1, 0, 1)
kova: rnormal(1, -1, 0, 1)
kova: rnormal(., 1, 0, 1)
kova: rnormal(3e9, 1, 0, 1)
kova: rnormal(2e9, 1, (0\1), 1)
kova: rnormal(1, 1, "a", 1)
kova: rnormal((1,2), 1, 0, 1)
kova: rgamma(1, 1, (1,2), (1,2,3))
kova: rbeta(1, 1, (1,2), (1,2,3))
kova: rbinomial(1, 1, (1,2), (1,2,3))
kova: rnbinomial(1, 1, (1,2), (1,2,3))
kova: x = rgamma(1,1,2,1), rbeta(1,1,2,3), rbinomial(1,1,10,.5)
kova: all(x :>= 0) & x[2] <= 1 & x[3] <= 10 & x[3] == trunc(x[3])
kova: x = rpoisson(2,2,3), rt(2,2,5), rnbinomial(2,2,3,.5)
kova: rows(x) + 10*cols(x); missing(x)
kova: x = rhypergeometric(3, 2, 10, 4, 5); all(x :>= 0 :& x :<= 4)
kova: rhypergeometric(1, 1, (10,10,10), (4,4), 5)
kova: rhypergeometric(1, 1, (10,10,10), (4,4), J(1,4,5))
* The fill order after a fixed seed: per parameter, then per block row
set seed 5
kova: a = rnormal(2, 3, (0,10), 1)
set seed 5
kova: b = rnormal(1,3,0,1); c = rnormal(1,3,0,1)
kova: d = rnormal(1,3,10,1); e = rnormal(1,3,10,1)
kova: r1 = (b[1], d[1], b[2], d[2], b[3], d[3])
kova: a == (r1 \ (c[1], e[1], c[2], e[2], c[3], e[3]))
* rdiscrete and its alias table
kova: x = rdiscrete(200, 1, (.5, .5)); all(x :== 1 :| x :== 2)
kova: x = rdiscrete(500, 1, (0, 1, 0)); all(x :== 2)
kova: x = rdiscrete(2, 3, (.2, .3, .5)); rows(x) + 10*cols(x)
* The alias table of (.2, .3, .5): cutoffs .6, .9 and 0, every alias 3
set seed 7
kova: x = rdiscrete(1000, 1, (.2, .3, .5))
set seed 7
kova: u = uniform(1000, 2); j = floor(u[.,1] :* 3); cut = (.6\.9\0)[j :+ 1]
kova: all(x :== (u[.,2] :< cut) :* (j :+ 1) + (u[.,2] :>= cut) :* 3)
kova: rdiscrete(1, 1, 1)
kova: rdiscrete(1, 1, (.5, .6))
kova: rdiscrete(1, 1, (1.2, -.2))
kova: rdiscrete(1, 1, (.5, .))
kova: rdiscrete(1, 1, (.5, .5\.5, .5))
kova: rdiscrete(1, 1, J(1, 10001, 1/10001))
* Discrete distribution values, against values computed independently
kova: abs(poissonp(1, 0) - exp(-1)) < 1e-15
kova: mreldif(poissonp((1, 3), 0), exp(-(1,3))) < 1e-15
kova: v = poissonp(3,2), poisson(3,2), poissontail(3,2), binomialp(10,3,.4)
kova: v = v, nbinomialp(3,2,.4), hypergeometricp(10,4,5,2)
kova: v = v, hypergeometric(10,4,5,2)
kova: r = .22404180765538773, .42319008112684348, .80085172652854419
kova: r = r, .21499084800000001, .13824, .47619047619047616
kova: mreldif(v, (r, .73809523809523803)) < 1e-12
kova: r = .0009765625, .0097656250000000017, .043945312499999958
kova: r2 = 9.5367431640625e-07, 1.907348632812499e-05, .00018119812011718766
kova: r = r \ r2
kova: mreldif(binomialp((10\20), (0,1,2), .5), r) < 1e-12
kova: binomialp((10\20), (1\2\3), .5)
kova: poisson((1,2), (1,2,3))
kova: nbinomial((1,2), (1,2,3), .5)
kova: hypergeometric((10,10), (4,4,4), 5, 2)
kova: hypergeometricp(10, 4, 5, 2.7) == hypergeometricp(10, 4, 5, 2)
kova: poissonp("a", 1)
