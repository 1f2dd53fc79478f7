* insheet of a file with a string column beside numbers: the numbers are
* read again with the strings; each is the number its text reads as, stored
* as a double or a float, at 1 and 8 processors.
clear
quietly set memory 64m
set obs 200000
generate long id = _n
generate str60 s = "w" + string(id) + "," + string(-id / 8) + ", " + string(-3 * id) + " ," + cond(mod(id, 13) == 0, ".", string(id * 1.5e-3))
outsheet s using w.csv, noquote nonames replace
clear
foreach p in 1 8 {
  quietly set processors `=min(`p', c(processors_max))'
  insheet using w.csv, comma clear double
  assert _N == 200000
  assert v1 == "w" + string(_n)
  assert v2 == real(string(-_n / 8)) & v2 < 0
  assert v3 == -3 * _n
  assert v4 == real(cond(mod(_n, 13) == 0, ".", string(_n * 1.5e-3)))
  insheet using w.csv, comma clear
  assert v2 == float(real(string(-_n / 8)))
  assert v4 == float(real(cond(mod(_n, 13) == 0, ".", string(_n * 1.5e-3))))
}
display "`: type v1' `: type v2' `: type v3' `: type v4'"
