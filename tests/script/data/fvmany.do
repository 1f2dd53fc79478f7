quietly set obs 100000
quietly generate long id = _n
quietly fvdescribe i(id)
display r(term1_nlevels) " " r(term1_level100000) " " r(N)
