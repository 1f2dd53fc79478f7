set seed 7
scalar b = rbeta(1,1)
set seed 7
display scalar(b) == uniform()
set seed 7
scalar b = rbeta(2,1)
scalar c = rbeta(1,2)
set seed 7
scalar u1 = uniform()
scalar u2 = uniform()
scalar u3 = uniform()
scalar u4 = uniform()
display scalar(b) == max(scalar(u1), scalar(u2))
display scalar(c) == min(scalar(u3), scalar(u4))
set seed 3
scalar h = rhypergeometric(10.7,3.9,4.2)
set seed 3
display scalar(h) == rhypergeometric(10,3,4)
quietly set obs 1000
set seed 11
generate h = rhypergeometric(100,90,80)
quietly summarize h
display r(min) >= 70 & r(max) <= 80 & r(min) < r(max)
generate n = rhypergeometric(1000,5,995)
quietly summarize n
display r(min) >= 0 & r(max) <= 5
