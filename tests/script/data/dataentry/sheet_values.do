* insheet of numbers only at 1, 2 and 8 processors: the values read in the
* first pass are kept and stored without reading the file again. The file
* (about 6 MB, so several blocks of under 1 MB) has every seventh line one
* cell short and every eleventh with an empty cell; both read as missing.
quietly set memory 64m
set obs 300000
generate long id = _n
generate str40 s = string(id) + "," + cond(mod(id, 11) == 0, "", string(id / 2)) + cond(mod(id, 7) == 0, "", "," + string(-3 * id))
outsheet s using n.csv, noquote nonames replace
clear
foreach p in 1 2 8 {
  quietly set processors `=min(`p', c(processors_max))'
  insheet using n.csv, comma clear
  assert _N == 300000
  assert v1 == _n
  assert v2 == cond(mod(v1, 11) == 0, ., v1 / 2)
  assert v3 == cond(mod(v1, 7) == 0, ., -3 * v1)
  quietly _datasignature _all
  local sig`p' "`r(datasignature)'"
}
assert "`sig1'" == "`sig2'" & "`sig1'" == "`sig8'"
display "`: type v1' `: type v2' `: type v3'"
