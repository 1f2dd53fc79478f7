hexdump fixtures/hx/f1
hexdump fixtures/hx/z
hexdump fixtures/hx/f3, from(20)
hexdump fixtures/hx/f3, from(17) to(20)
hexdump fixtures/hx/f3, from(0) to(0)
hexdump fixtures/hx/e
hexdump fixtures/hx/sep
hexdump fixtures/hx/mk
hexdump fixtures/hx/ext, noextended
hexdump fixtures/hx/ext
hexdump fixtures/hx/f1, analyze
assert r(Windows) == 2 & r(lmin) == 3 & r(lmax) == 3 & r(lnum) == 2 & r(eoleof) == 1
assert "`r(format)'" == "ASCII"
quietly hexdump fixtures/hx/unix, analyze
assert r(lnum) == 2 & r(l1) == 2 & r(l2) == 2 & r(eoleof) == 0 & r(Unix) == 1
quietly hexdump fixtures/hx/mixed, results
assert r(Mac) == 2 & r(Windows) == 1 & r(lnum) == 3 & r(eoleof) == 1
assert r(l1) == 2 & r(l2) == 2 & r(l3) == 2 & r(c13) == 3 & r(c10) == 1 & r(c97) == 1 & r(c0) == 0
hexdump fixtures/hx/e, analyze
assert "`r(format)'" == "BINARY" & r(lnum) == 0 & r(eoleof) == 0
assert r(lmin) == . & r(l1) == .
hexdump fixtures/hx/ext, analyze noextended
assert "`r(format)'" == "EXTENDED ASCII" & r(extended) == 1
hexdump fixtures/hx/pr, analyze
assert r(special) == 31 & r(comma) == 1 & r(uc) == 26 & r(lmax) == 94
hexdump fixtures/hx/mk, tabulate
hexdump fixtures/hx/f1, from(-1)
assert "`r(format)'" == ""
hexdump fixtures/hx/f1, to(9223372036854775808)
hexdump fixtures/hx/f1, from(40) to(3)
hexdump fixtures/hx/f1, bogus
hexdump fixtures/hx/nosuch
global G abc
hexdump G, dmm(2) from(2)
hexdump G, dmm(2) analyze
assert r(filesize) == 4 & r(lmax) == 4 & "`r(format)'" == "BINARY"
hexdump H, dmm(2)
assert "`r(format)'" == ""
hexdump G, dmm(x)
