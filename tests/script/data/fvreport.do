quietly set obs 4
quietly generate a = 3 in 1
quietly replace a = 1 in 2
quietly replace a = 3 in 3
quietly replace a = 2 in 4
quietly generate b = 1
fvdescribe a i(a)
testfv i(a*b b(1)) a, huh
dumpfv
