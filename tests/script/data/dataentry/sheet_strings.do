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
* Numbers of up to 19 digits and more, exponents, signs, periods at either
* end, the edge of 2^53, blanks and quotes, on lines that end in CR LF:
* read again with a string column, and kept from the first pass without
* one, each is the number its text reads as (a double: the integers need
* one).
insheet using fixtures/strings_numbers.csv, comma clear double
assert _N == 18
assert x == real(substr(t, 2, .))
assert x[4] == 1234567890123456 & x[6] == 2^53 & x[7] == 2^53
assert x[15] == .1 + .2 & x[18] == 1234567890 * 10^10 + 1234567890
insheet using fixtures/strings_numbers.csv, comma clear
assert x == real(substr(t, 2, .)) & "`: type x'" == "double"
local t1 -0 +.5 5. 1234567890123456. .1234567890123456
local t2 9007199254740992 9007199254740993 12345678.123456789 7 7
local t3 0.18488225992769 -943.262914114046 1.5e-05 -2.5E-300
local t4 0.30000000000000004 1.7976931348623157e308
local texts `t1' `t2' `t3' `t4' -9.430561055723677e-05 12345678901234567890
insheet using fixtures/numbers_long.csv, comma clear double
assert _N == 18
forvalues i = 1/18 {
  assert x[`i'] == real("`: word `i' of `texts''")
}
