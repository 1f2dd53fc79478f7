* A response shifted by 1e12 gives the statistics of the unshifted one.
quietly set obs 300
generate double y = 1e12 + mod(_n*37, 101)/100 + (_n > 150)/2 + (_n > 250)/4
generate double z = y - 1e12
generate g2 = _n > 150
generate g3 = _n > 250
quietly _regress z g2 g3
local mss = e(mss)
local rss = e(rss)
local F = e(F)
local r2 = e(r2)
quietly _regress y g2 g3
assert abs(e(mss) - `mss') <= 1e-9*`mss'
assert abs(e(rss) - `rss') <= 1e-9*`rss'
assert abs(e(F) - `F') <= 1e-9*`F'
assert abs(e(r2) - `r2') <= 1e-9*`r2'
* The same through the cross-product matrix alone.
quietly _regress y g2 g3, rssmat
assert abs(e(mss) - `mss') <= 1e-9*`mss'
assert abs(e(rss) - `rss') <= 1e-9*`rss'
quietly summarize z
local sd = r(sd)
local var = r(Var)
quietly summarize y
assert abs(r(sd) - `sd') <= 1e-9*`sd'
assert abs(r(Var) - `var') <= 1e-9*`var'
quietly summarize y, detail
assert abs(r(sd) - `sd') <= 1e-9*`sd'
quietly summarize y [aweight = g2 + 1]
local sdw = r(sd)
quietly summarize z [aweight = g2 + 1]
assert abs(r(sd) - `sdw') <= 1e-9*`sdw'
