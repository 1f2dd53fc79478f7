* return scalar and ereturn scalar: the value of an expression, an invalid
* name, nothing after the word
program define rs, rclass
    return scalar a = 2 + 3
    capture noisily return scalar 1x = 1
    display _rc
    capture noisily return scalar
    display _rc
end
rs
display r(a)
program define es, eclass
    ereturn scalar a = 2 * 4
    capture noisily ereturn scalar 1x = 1
    display _rc
    capture noisily ereturn scalar
    display _rc
end
es
display e(a)
