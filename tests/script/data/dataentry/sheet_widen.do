* insheet of files of several blocks (under 1 MB each) whose columns need a
* wider type only in a middle block, at 1, 2 and 8 processors: the same
* dataset each time, with the types and display formats a column of that
* type is created with. w.csv: a byte column with one int, a byte column
* with one float, a byte column with one whole number beyond the longs, a
* string column with one longer string, missing codes. f.csv: a float
* column with one whole number beyond the longs (double) in a middle
* block; g.csv: a numeric column with "NA" in a middle block (a string).
* c.csv: lines ended by CR
* LF, an empty line and a line of blanks after every 997th, the last line
* ended by LF alone.
quietly set memory 64m
set obs 200000
generate long id = _n
generate str60 s = string(id) + "," + cond(id == 100000, "1000", string(mod(id, 50))) + "," + cond(id == 90000, "2.5", string(mod(id, 7))) + "," + cond(id == 110000, "123456789012", string(mod(id, 9))) + "," + cond(id == 120000, "a much longer string", "x" + string(mod(id, 3))) + "," + cond(mod(id, 13) == 0, ".a", string(mod(id, 5)))
outsheet s using w.csv, noquote nonames replace
replace s = string(id / 4) + "," + string(id)
replace s = "3000000000," + string(id) in 100000
outsheet s using f.csv, noquote nonames replace
replace s = string(id / 4) + "," + string(id)
replace s = string(id / 4) + ",NA" in 100001
outsheet s using g.csv, noquote nonames replace
replace s = string(id) + "," + string(-2 * id) + cond(mod(id, 997) == 0, char(13) + char(10) + char(13) + char(10) + "   ", "") + char(13)
replace s = string(id) + "," + string(-2 * id) in l
outsheet s using c.csv, noquote nonames replace
clear
foreach p in 1 2 8 {
  quietly set processors `=min(`p', c(processors_max))'
  insheet id a b c s m using w.csv, comma clear
  assert _N == 200000
  assert id == _n
  assert a == cond(id == 100000, 1000, mod(id, 50))
  assert b == cond(id == 90000, 2.5, mod(id, 7))
  assert c == cond(id == 110000, 123456789012, mod(id, 9))
  assert s == cond(id == 120000, "a much longer string", "x" + string(mod(id, 3)))
  assert m == cond(mod(id, 13) == 0, .a, mod(id, 5))
  quietly _datasignature _all
  local w`p' "`r(datasignature)'"
  local t`p' "`: type id' `: type a' `: type b' `: type c' `: type s' `: type m'"
  local f`p' "`: format id' `: format a' `: format b' `: format c' `: format s' `: format m'"
  insheet x y using f.csv, comma clear
  assert _N == 200000
  assert x == cond(_n == 100000, 3000000000, _n / 4) & y == _n
  quietly _datasignature _all
  local x`p' "`r(datasignature)'"
  local y`p' "`: type x' `: type y'"
  insheet x y using g.csv, comma clear
  assert _N == 200000
  assert x == _n / 4 & y == cond(_n == 100001, "NA", string(_n))
  quietly _datasignature _all
  local g`p' "`r(datasignature)'"
  local h`p' "`: type x' `: type y'"
  insheet using c.csv, comma clear
  assert _N == 200000
  assert v1 == _n & v2 == -2 * _n
  quietly _datasignature _all
  local c`p' "`r(datasignature)'"
  local d`p' "`: type v1' `: type v2'"
}
foreach k in w t f x y g h c d {
  assert "``k'1'" == "``k'2'" & "``k'1'" == "``k'8'"
}
display "`t1'"
display "`f1'"
display "`y1'"
display "`h1'"
display "`d1'"
