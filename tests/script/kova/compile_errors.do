kova: x = 1 < "a"
kova: x = 1i * "a"
kova: x = !"a"
kova: x = p.m
do fixtures/typed
kova: x = a # -b
kova: 1 = a
kova: x = &sqrt()
kova: x = rows(1, 2)
kova: x = y[1, 2, 3]
kova: x = (1 ? 2)
kova: x = 2x
kova: for = 1
kova: x = "abc
kova: x = sprintf()
kova: x = Binomial(1)
version 10: kova: x = Binomial(1)
