* tsset: declaring the time variable (and a panel variable) sorts the data,
* shows the ranges and lets the time-series operators work; alone it shows
* the setting; repeated times are refused; clear forgets the setting.
clear
set obs 4
gen id = cond(_n == 1 | _n == 4, 2, 1)
gen t = cond(_n == 1 | _n == 3, 1, 2)
gen x = cond(_n == 1, 5, cond(_n == 2, 3, cond(_n == 3, 2, 7)))
tsset
tsset t
tsset id t
assert id == cond(_n <= 2, 1, 2) & t == cond(mod(_n, 2), 1, 2)
assert r(tmin) == 1 & r(tmax) == 2 & "`r(panelvar)'" == "id" & "`r(timevar)'" == "t"
gen dx = D.x
assert dx == cond(t == 1, ., cond(id == 1, 1, 2))
tsset
replace t = 1 in 2
tsset id t
tsset t
replace t = 2 in 2
tsset, clear
tsset
