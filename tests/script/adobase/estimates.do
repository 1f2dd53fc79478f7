* estimates store/restore/replay/dir/describe/drop/table over _estimates
set obs 40
gen x = _n
gen z = mod(_n*7, 11)
gen y = 2 + x/10 + z/3 + mod(_n*13, 5)/2
gen yb = y > 6
quietly regress y x z
matrix ba = e(b)
matrix Va = e(V)
estimates store a, title(linear model)
quietly logit yb x
matrix bb = e(b)
matrix Vb = e(V)
estimates store b
* the table of both, read back from a log: every cell is the stored e(b)
* and the square root of the diagonal of e(V), in the column of its model
quietly log using tab.log, text replace
estimates table a b, se stats(N)
quietly log close
type tab.log
program define cell
  * cell name b_a se_a b_b se_b: the row of name and the row under it hold
  * these values (. for a model without the coefficient)
  args name b1 s1 b2 s2
  tempname fh
  file open `fh' using tab.log, read text
  file read `fh' line
  local found 0
  while r(eof) == 0 {
    if trim(substr(`"`line'"', 1, 12)) == "`name'" & `found' == 0 {
      local found 1
      local want = cond(`b1' < ., string(`b1', "%10.0g"), "") + " " + cond(`b2' < ., string(`b2', "%10.0g"), "")
      assert itrim(trim(substr(`"`line'"', 15, .))) == trim(itrim("`want'"))
      file read `fh' line
      local want = cond(`s1' < ., string(`s1', "%10.0g"), "") + " " + cond(`s2' < ., string(`s2', "%10.0g"), "")
      assert itrim(trim(substr(`"`line'"', 15, .))) == trim(itrim("`want'"))
    }
    file read `fh' line
  }
  file close `fh'
  assert `found'
end
cell x ba[1,1] sqrt(Va[1,1]) bb[1,1] sqrt(Vb[1,1])
cell z ba[1,2] sqrt(Va[2,2]) . .
cell _cons ba[1,3] sqrt(Va[3,3]) bb[1,2] sqrt(Vb[2,2])
* restore a brings the first model back, and regress replays it
estimates restore a
matrix bx = e(b)
assert "`e(cmd)'" == "regress" & e(N) == 40 & mreldif(bx, ba) == 0
quietly count if e(sample)
assert r(N) == 40
regress
estimates replay b
estimates dir
estimates describe a
* stars, t and p; keep() and drop()
estimates table a b, star keep(x _cons)
estimates table a b, t p drop(_cons)
* a name in use is replaced
quietly regress y x
estimates store a
estimates dir
* a multiple-equation model beside a single-equation one
quietly gen yo = 1 + (y > 4) + (y > 6)
quietly mlogit yo x, baseoutcome(1)
estimates store m
estimates table m b, stats(N ll)
* unknown names, forms not built, no current results
foreach cmd in "restore nosuch" "replay a nosuch" "table nosuch" "drop nosuch" "describe nosuch" "save f" "use f" "stats a" "bogus" {
  capture noisily estimates `cmd'
  di _rc
}
estimates drop _all
estimates dir
ereturn clear
capture noisily estimates store c
di _rc
* at most 300 stored results; one more is refused and nothing is lost
quietly regress y x z
forvalues i = 1/300 {
  estimates store s`i'
}
quietly logit yb x
capture noisily estimates store s301
di _rc
assert "`e(cmd)'" == "logit"
estimates restore s300
assert "`e(cmd)'" == "regress"
estimates store s300
estimates drop _all
