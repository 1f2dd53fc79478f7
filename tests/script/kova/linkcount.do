* Holders of a value besides the argument slot: a variable named only 1, a temporary 0
kova: y = 3
kova: sys_linkcount(y)
kova: sys_linkcount(y + 1)
quietly do fixtures/linklocal
kova: linklocal()
* A pointer to the variable is one more holder
kova: p = &y
kova: sys_linkcount(y)
