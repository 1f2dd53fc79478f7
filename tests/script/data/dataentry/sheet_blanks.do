* insheet of numbers with blanks around them (files written by hand, or with
* ", " between the cells): the blanks are not part of a cell, within the
* first 244 characters that a cell keeps.
insheet using fixtures/blanks.csv, comma clear
assert x[1] == 7 & y[1] == -1.5
assert x[2] == 12 & y[2] == .
assert x[3] == 5 & y[3] == 1000
assert x[4] == . & y[4] == .b
display "`: type x' `: type y'"
* Many lines, in several blocks, at 1 and 8 processors.
clear
quietly set memory 64m
set obs 200000
generate long id = _n
generate str40 s = cond(mod(id, 3) == 0, " ", "") + string(id) + cond(mod(id, 5) == 0, "  ", "") + ", " + cond(mod(id, 11) == 0, "", string(id / 4)) + " ,  " + string(-3 * id)
outsheet s using b.csv, noquote nonames replace
clear
foreach p in 1 8 {
  quietly set processors `=min(`p', c(processors_max))'
  insheet using b.csv, comma clear
  assert _N == 200000
  assert v1 == _n
  assert v2 == cond(mod(v1, 11) == 0, ., v1 / 4)
  assert v3 == -3 * v1
  quietly _datasignature _all
  local sig`p' "`r(datasignature)'"
}
assert "`sig1'" == "`sig8'"
display "`: type v1' `: type v2' `: type v3'"
