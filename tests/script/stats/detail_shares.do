* summarize, detail on enough observations to be gathered and selected by
* shares: the same bits at 1 and several processors, with and without an if
* qualifier, many ties and missing values; percentiles as _pctile finds them
quietly set memory 64m
quietly set obs 800000
quietly generate double y = mod(_n*7919, 1009)/7 if mod(_n, 13)
quietly replace y = -y if mod(_n, 5) == 0
quietly generate double z = mod(_n*104729, 800011)/800011
quietly set processors 1
quietly summarize y, detail
local a1 `=string(r(mean),"%21x")' `=string(r(Var),"%21x")' `=string(r(skewness),"%21x")'
local a2 `=string(r(kurtosis),"%21x")' `=r(p1)' `=r(p5)' `=r(p10)' `=r(p25)' `=r(p50)'
local a3 `=r(p75)' `=r(p90)' `=r(p95)' `=r(p99)' `=r(min)' `=r(max)' `=r(N)'
quietly summarize z if y > 20, detail
local b1 `=string(r(mean),"%21x")' `=string(r(kurtosis),"%21x")' `=r(p1)' `=r(p50)' `=r(p99)'
quietly set processors `=min(8, c(processors_max))'
quietly summarize y, detail
assert "`a1'" == "`=string(r(mean),"%21x")' `=string(r(Var),"%21x")' `=string(r(skewness),"%21x")'"
assert "`a2'" == "`=string(r(kurtosis),"%21x")' `=r(p1)' `=r(p5)' `=r(p10)' `=r(p25)' `=r(p50)'"
assert "`a3'" == "`=r(p75)' `=r(p90)' `=r(p95)' `=r(p99)' `=r(min)' `=r(max)' `=r(N)'"
local p `=r(p1)' `=r(p5)' `=r(p25)' `=r(p50)' `=r(p99)'
quietly _pctile y, p(1 5 25 50 99)
assert "`p'" == "`=r(r1)' `=r(r2)' `=r(r3)' `=r(r4)' `=r(r5)'"
quietly summarize z if y > 20, detail
assert "`b1'" == "`=string(r(mean),"%21x")' `=string(r(kurtosis),"%21x")' `=r(p1)' `=r(p50)' `=r(p99)'"
local q `=r(p1)' `=r(p50)' `=r(p99)' `=r(min)' `=r(max)'
quietly _pctile z if y > 20, p(1 50 99)
local r `=r(r1)' `=r(r2)' `=r(r3)'
quietly summarize z if y > 20
assert "`q'" == "`r' `=r(min)' `=r(max)'"
