* kova_clear frees every value once: values without a name that a pointer
* cell or a structure holds go with their holder (pointers to temporaries,
* a pointer to a pointer, structure instances, a vector of them, a named
* matrix pointed at), and afterwards Kova holds nothing and new values work.
quietly do fixtures/structdef
kova: p = &J(2, 2, 1); q = (&J(1, 3, 2), &p); s = pt(); v = J(3, 1, pt())
kova: x = 5; r = &x
kova_clear
quietly kova_memory
assert r(Ntotal) == 0 & r(Mtotal) == 0
kova: p = &J(2, 2, 7); y = (*p)[2, 2] + rows(*p)
kova: y
kova_clear
quietly do fixtures/structdef
kova: s = pt(); t = s; u = &t
kova_clear
quietly kova_memory
assert r(Nm) == 0
