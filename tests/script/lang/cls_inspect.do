* _cls inspect (the r() values of a node, the report of an instance and its
* refusals) and _cls new (a global made from a declaration).
quietly cd fixtures
.p = .pt.new
.p.x = 4
.p.s = "a fairly long string value"
_cls inspect p.x
assert "`r(type)'" == "double" & r(value) == 4 & r(length) == 8
_cls inspect p.s
assert "`r(type)'" == "string" & r(length) == 27
_cls inspect p
assert "`r(type)'" == "class" & r(num_attribs) == 3 & r(num_dynamics) == 0
_cls inspect pt
assert "`r(type)'" == "classtype" & r(num_inherits) == 0
.arr = {1,,"three"}
_cls inspect arr
display "`r(type)' `r(nels)' `r(size)' [`r(array_keys)']"
_cls inspect nosuch
_cls inspect class p.x
_cls inspect class p
_cls new .double nd = 3
_cls new ns = "text"
display "`.nd' `.ns'"
_cls new double nd = 4
.big = {}
.big[40000] = 1
_cls inspect big
display r(nels)
