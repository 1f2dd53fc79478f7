quietly set obs 10
generate x = _n
generate y = mod(_n*7, 5) + x
generate str1 s = "a"
generate y2 = 2*x
_regress s x
_regress y x s
quietly _regress y x if _n > 2
count if e(sample)
display e(N)
generate byte es = e(sample)
list x es in 1/4
local f : e(functions)
display "[`f']"
_describe, short
summarize x es
quietly _regress y2 x in 1/4, noconstant
ereturn list
quietly _regress y x in 1/5
count if e(sample)
_regress y s
count if e(sample)
quietly _regress
count if e(sample)
ereturn clear
count if e(sample)
local f : e(functions)
display "[`f']"
quietly _regress y x in 4/10
count if e(sample)
program define postb, eclass
    matrix b = e(b)
    ereturn post b
end
postb
count if e(sample)
local f : e(functions)
display "[`f']"
_describe, short
