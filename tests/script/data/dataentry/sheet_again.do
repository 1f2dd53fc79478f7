* A read after a larger one: the memory the first read gives back serves
* the second, whose values are its own file's, at 1 and 4 processors.
clear
quietly set memory 256m
quietly set obs 600000
generate long a = _n
generate double b = _n / 8
generate long c = -_n
generate double d = mod(_n, 1000) / 100
quietly outsheet using big.csv, nonames comma replace
clear
quietly set obs 400000
generate long a = 3 * _n
generate double b = cond(mod(_n, 7) == 0, ., -_n / 4)
quietly outsheet using small.csv, nonames comma replace
foreach p in 1 4 {
  quietly set processors `=min(`p', c(processors_max))'
  insheet using big.csv, comma clear
  assert v1 == _n & v2 == _n / 8
  assert v3 == -_n & v4 == float(mod(_n, 1000) / 100)
  insheet using small.csv, comma clear
  assert v1 == 3 * _n
  assert v2 == cond(mod(_n, 7) == 0, ., -_n / 4)
}
display "`: type v1' `: type v2'"
