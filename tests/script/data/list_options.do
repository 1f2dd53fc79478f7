set obs 5
generate a = 1
generate str3 s = "ab"
list, constant
generate str30 t = "abcdefghijklmnopqrstuvwxyz1234"
list t in 1, string(10)
generate y = cond(_n==1, .z, .y)
list y in 1/2, nodotz
list y in 1/2
