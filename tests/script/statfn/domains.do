set seed 1
display rnormal(0,0)
display rnormal(0,-1)
display rnormal(.,1)
display rgamma(.00009,1)
display rgamma(1,0)
display rchi2(.0001)
display rt(.5)
display rt(.)
display rpoisson(0)
display rpoisson(1.1e11)
display rbinomial(0,.5)
display rbinomial(10,0)
display rbeta(.04,1)
display rbeta(1,.14)
display rhypergeometric(10,10,4)
display rhypergeometric(10,3,10)
display rhypergeometric(1000001,5,5)
display rnbinomial(2,.00009)
display rnbinomial(.05,.5)
display uniform()==.6681852275505662
display rnormal(5,1) < . & rgamma(1e8,1) < . & rchi2(2e8) < . & rt(1) < .
display rpoisson(1e-6) < . & rpoisson(1e11) < .
display rbinomial(3e9,.5) < . & rbinomial(10.9,.5) <= 10
display rbeta(.05,.15) < . & rbeta(1e5,1e5) < . & rnbinomial(.1,.9999) < .
