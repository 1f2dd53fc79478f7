set obs 40000
generate double x1 = mod(_n*7919, 10007)/10007
generate double x2 = mod(_n*104729, 1009)/1009 - .5
generate double y = 1e6 + 2*x1 - x2 + mod(_n*31, 97)/97
replace y = . if mod(_n, 211) == 0
generate g = mod(_n, 37)
generate double w = 1 + mod(_n, 5)/3
generate byte d = mod(_n*13, 7) < 2 + 3*x1
generate byte o = floor(2*x1 + mod(_n*17, 7)/7)
program define fits, rclass
    local s
    quietly summarize y, detail
    foreach r in mean Var skewness kurtosis p50 {
        local s `s' `=string(r(`r'), "%21x")'
    }
    quietly summarize y x1 x2 [aw=w]
    local s `s' `=string(r(Var), "%21x")'
    quietly _regress y x1 x2
    local s `s' `=string(_b[x1], "%21x")'
    local s `s' `=string(e(rss), "%21x")'
    quietly _regress y x1 x2 [aw=w], robust cluster(g)
    local s `s' `=string(_se[x1], "%21x")'
    quietly correlate y x1 x2
    local s `s' `=string(r(rho), "%21x")'
    quietly _logit d x1 x2 [iw=w]
    local s `s' `=string(_b[x1], "%21x")'
    local s `s' `=string(e(ll), "%21x")'
    quietly _probit d x1 x2, robust
    local s `s' `=string(_se[x2], "%21x")'
    quietly _ologit o x1 x2
    local s `s' `=string(_b[x1], "%21x")'
    quietly count if y > 1e6 + 1
    local s `s' `r(N)'
    return local s `s'
end
quietly set processors 1
fits
local one `r(s)'
quietly set processors `=min(8, c(processors_max))'
fits
assert "`one'" == "`r(s)'"
local n : word count `one'
assert `n' == 15
