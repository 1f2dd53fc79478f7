* The values insheet keeps from its first pass, in every form: numbers with
* more digits than the short form holds, exponents, missing codes, empty
* cells, and a names line with a number in it (its value is kept and must
* be passed over). About 4 MB, so several blocks; 1, 2 and 8 processors.
quietly set memory 64m
set obs 200001
generate long id = _n - 1
generate k = mod(id, 6)
generate str20 t = string(id) + "e3" if k == 0
replace t = string(987654321 + id, "%12.0f") if k == 1
replace t = string(id) + ".123456789" if k == 2
replace t = ".b" if k == 3
replace t = "0.12345678" if mod(id, 12) == 4
replace t = string(-id / 8, "%12.0g") if k == 5
generate str40 s = string(id) + "," + t + "," + string(id / 4)
replace s = "id,5,q" in 1
outsheet s using w.csv, noquote nonames replace
clear
foreach p in 1 2 8 {
  quietly set processors `=min(`p', c(processors_max))'
  insheet using w.csv, comma double clear
  assert _N == 200000 & id == _n
  generate k = mod(id, 6)
  assert v2 == 1000 * id if k == 0
  assert v2 == 987654321 + id if k == 1
  assert v2 == real(string(id) + ".123456789") if k == 2
  assert v2 == .b if k == 3
  assert v2 == cond(mod(id, 12) == 4, real("0.12345678"), .) if k == 4
  assert v2 == -id / 8 if k == 5
  assert q == id / 4
  drop k
  quietly _datasignature _all
  local sig`p' "`r(datasignature)'"
}
assert "`sig1'" == "`sig2'" & "`sig1'" == "`sig8'"
