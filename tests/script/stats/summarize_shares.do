* summarize on enough observations for several blocks and shares: the same
* bits at 1 and several processors, plain and weighted, with an if
* qualifier, missing values, zero and missing weights and ties; a variable
* summarised alone, within a list and after a time-series operator gives the
* same bits
quietly set memory 64m
quietly set obs 300000
quietly generate long t = _n
quietly sort t
char _dta[_TStvar] t
quietly generate double y = 1e6 + mod(_n*7919, 1009)/7 if mod(_n, 13)
quietly generate double x = mod(_n*104729, 300007)/300007 - .5
quietly generate double w = 1 + mod(_n, 5)/3
quietly replace w = 0 if mod(_n, 17) == 0
quietly replace w = . if mod(_n, 19) == 0
quietly generate int f = mod(_n, 4)
quietly generate float v = mod(_n, 7)
program define sums
    args cmd
    quietly `cmd'
    local s
    foreach r in N sum_w mean Var min max sum {
        local s `s' `=string(r(`r'), "%21x")'
    }
    global S $S `s'
end
program define all
    global S
    sums "summarize y"
    sums "summarize y if x > 0"
    sums "summarize y [aw=w]"
    sums "summarize y if x < .3 [aw=w]"
    sums "summarize y if mod(_n, 9) == 0 [aw=w]"
    sums "summarize y [fw=f]"
    sums "summarize y [iw=x]"
    sums "summarize x v y [aw=w]"
    sums "summarize L.y y [fw=f]"
    sums "summarize y, meanonly"
end
quietly set processors 1
all
local one $S
quietly set processors `=min(8, c(processors_max))'
all
assert "`one'" == "$S"
global S
sums "summarize y [aw=w]"
sums "summarize y if x > 0 [fw=f]"
local alone $S
global S
sums "summarize x v y [aw=w]"
sums "summarize L.y y if x > 0 [fw=f]"
assert "`alone'" == "$S"
