quietly set processors 1
set obs 5000
set seed 1
generate double u = runiform()
generate double z = rnormal(2, 3)
generate double g = rgamma(2.5, 1) + rt(4)
generate double b = rbeta(2,3) + rnbinomial(2,.01)
generate h = rhypergeometric(1000,400,300)
display u[1]==.6681852275505662 & u[2]==.9279610682278872
quietly set processors `=min(4, c(processors_max))'
set seed 1
generate double u2 = runiform()
generate double z2 = rnormal(2, 3)
generate double g2 = rgamma(2.5, 1) + rt(4)
generate double b2 = rbeta(2,3) + rnbinomial(2,.01)
generate h2 = rhypergeometric(1000,400,300)
assert u == u2 & z == z2 & g == g2 & b == b2 & h == h2
quietly set processors 1
