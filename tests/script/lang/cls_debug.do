* debug class: the store's listing (named nodes by hash chain, then the
* rest in the order made), the type filter, the summary and r().
.n = 5
.s = "text"
debug class, top
assert r(N) == 2 & r(memory) == 2*8 + 2*24 + 2*32
.arr = {1,2}
debug class, type(6)
assert r(N) == 1 & r(memory) == 24 + 24
debug class, summary
assert r(N) == 8 & r(memory) == (8+8+8+8+24+8+8+8) + 8*24 + 3*32
debug class, type(x)
