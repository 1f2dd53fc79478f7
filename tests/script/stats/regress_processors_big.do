* Enough observations and terms for the split passes of _regress (the moment
* products by chunks, the residual pass four observations at a time, the
* sample's list kept from the sample set-up): every result has the same bits
* at one and at several processors.
set obs 120000
generate double x1 = mod(_n*7919, 10007)/10007
generate double x2 = mod(_n*104729, 1009)/1009 - .5
replace x2 = 0 if mod(_n, 5) == 0
generate float x3 = mod(_n*31, 97)/97
replace x3 = . if mod(_n, 307) == 0
generate int x4 = mod(_n*13, 11) - 5
generate double y = 1e6 + 2*x1 - x2 + 3*x3 + x4/7 + mod(_n*53, 89)/89
replace y = . if mod(_n, 211) == 0
generate g = mod(_n, 37)
generate double w = 1 + mod(_n, 5)/3
generate double iw = mod(_n, 7) - 1.5
program define fits, rclass
    local s
    foreach c in "" "[aw=w]" "[iw=iw]" ", noconstant" ", robust" ", hc3" "[aw=w], cluster(g)" "if x4 > -3 & mod(_n, 3) != 1" {
        quietly _regress y x1-x4 `c'
        foreach v in x1 x2 x3 x4 {
            local s `s' `=string(_b[`v'], "%21x")' `=string(_se[`v'], "%21x")'
        }
        foreach r in N rss mss F {
            local s `s' `=string(e(`r'), "%21x")'
        }
    }
    return local s `s'
end
quietly set processors 1
fits
local one `r(s)'
quietly set processors `=min(8, c(processors_max))'
fits
assert "`one'" == "`r(s)'"
local n : word count `one'
assert `n' == 96
