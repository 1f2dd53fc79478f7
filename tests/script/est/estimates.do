* Holding, restoring, dropping and listing estimation results.
clear
set obs 6
gen y = _n*2 + mod(_n,3)
gen x = _n
quietly _regress y x
_estimates hold a
ereturn list
capture noisily _regress
di _rc
_estimates dir
capture noisily _estimates hold a
di _rc
_estimates restore a
matrix bb = e(b)
di "`e(cmd)' " e(N)
matrix list bb
quietly _regress
capture noisily _estimates restore a
di _rc
capture noisily _estimates hold
di _rc
capture noisily _estimates hold c, nosuch
di _rc
* copy keeps e()
_estimates hold b, copy
di e(N)
_estimates drop b
capture noisily _estimates drop b
di _rc
* a temporary name goes with its program
* restore brings the set back when its program ends
program define tmphold
  tempname h
  _estimates hold `h'
  _estimates dir
end
tmphold
_estimates dir
di "[`e(cmd)']"
quietly _regress y x
program define reshold
  _estimates hold keep, restore
  di "[`e(cmd)']"
end
reshold
di "[`e(cmd)'] " e(N)
_estimates dir
* at most 301 sets
forvalues i = 1/301 {
  quietly _estimates hold h`i', copy
}
capture noisily _estimates hold h302, copy
di _rc
_estimates drop _all
_estimates dir
capture noisily _estimates hold z
di _rc
* nothing to hold
capture noisily _estimates hold w
di _rc
