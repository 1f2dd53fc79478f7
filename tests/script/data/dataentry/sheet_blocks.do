* outsheet and insheet at 1, 2 and 8 processors: the same file and the same
* dataset. The file (about 9 MB) is read in blocks of under 1 MB cut at
* line ends outside quotes; nearly all of each line lies inside a quoted
* cell that holds a line end (LF, or CR LF), so the nominal cuts fall inside
* quotes and must move on to the next line end outside them; a line end
* inside quotes reads as one blank.
quietly set memory 64m
set obs 36000
generate long id = _n
generate double x = cond(mod(_n, 11) == 0, ., _n / 8)
local fill : display _dup(200) "f"
generate str244 q = "p" + string(_n) + cond(mod(_n, 3) == 0, char(13), "") + char(10) + "two, " + string(mod(_n, 97)) + " `fill'"
generate str12 s = cond(mod(_n, 5) == 0, "", "s" + string(_n))
foreach p in 1 2 8 {
  quietly set processors `=min(`p', c(processors_max))'
  outsheet using t`p'.csv, comma replace
  quietly checksum t`p'.csv
  local sum`p' = r(checksum)
  local len`p' = r(filelen)
}
assert `sum1' == `sum2' & `sum1' == `sum8'
assert `len1' == `len2' & `len1' == `len8'
assert `len1' > 8000000
foreach p in 1 2 8 {
  quietly set processors `=min(`p', c(processors_max))'
  insheet using t1.csv, comma clear
  assert _N == 36000
  assert q == "p" + string(id) + " two, " + string(mod(id, 97)) + " `fill'"
  assert x == cond(mod(id, 11) == 0, ., id / 8)
  assert s == cond(mod(id, 5) == 0, "", "s" + string(id))
  quietly _datasignature _all
  local sig`p' "`r(datasignature)'"
}
assert "`sig1'" == "`sig2'" & "`sig1'" == "`sig8'"
display "`: type id' `: type x' `: type q' `: type s'"
