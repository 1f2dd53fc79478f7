* One or two operations on variables and numbers are computed record by
* record straight into the new variable: the values, the missing values
* and their count, the storage type's limits and the if and in qualifiers
* are those of any other expression.
input double x double y byte b int i long l double ea double eb double ec double ed
1     2  1    1      1           4  4   .5   1
.     3  .    2      3           .  .   .    .
.a    4  -127 .      100000      .  .   .    .
2.5   0  100  32740  2147483620  5  5   .    6.25
1e200 1  5    -32767 -2147483647 2e200 2e200 1e200 .
3e38  .z 2    3      4           .  .   .    .
end
* the expected values ea-ed, and .a, .z and x/0 give `.`, as does an overflow
generate double a = 2*x + y
generate double a2 = y + 2*x
generate double c = x/y
generate double d = x*x
assert a == ea & a2 == eb & c == ec
assert d == ed in 1/5
assert reldif(d, 9e76) < 1e-15 in 6
* integer operands
generate double bi = b + i*2
generate double lk = l - 1
assert bi == cond(_n == 1, 3, cond(_n == 4, 65580, cond(_n == 5, -65529, cond(_n == 6, 8, .))))
assert lk == cond(_n == 1, 0, cond(_n == 2, 2, cond(_n == 3, 99999, cond(_n == 4, 2147483619, cond(_n == 5, -2147483648, 3)))))
* what the storage type cannot hold is missing, and counted
generate float f = x*2
assert f == float(x*2) & missing(f) == inlist(_n, 2, 3, 5, 6)
generate byte bb = b*2
assert bb == cond(_n == 1, 2, cond(_n == 5, 10, cond(_n == 6, 4, .)))
generate int ii = i + b
assert ii == cond(_n == 1, 2, cond(_n == 5, -32762, cond(_n == 6, 5, .)))
generate double ff = f + 1
assert ff == cond(_n == 1, 3, cond(_n == 4, 6, .))
* the default type is float
generate g = 2*x + y
assert g == float(2*x + y)
* the qualifiers
generate double h = x + 1 if y > 2
assert h == cond(_n == 6, 3e38, .)
generate double h2 = x + 1 if y > 2 & b < 10
assert h2 == h
generate double h3 = x + 1 if 2 < b
assert h3 == cond(_n == 4, 3.5, cond(_n == 5, 1e200, .))
generate double k = y - 1 in 2/4
assert k == cond(_n == 2, 2, cond(_n == 3, 3, cond(_n == 4, -1, .)))
* longer expressions go block by block into the records, by the same rules
generate double m3 = (x + y)*(x - y)
assert m3 == cond(_n == 1, -3, cond(_n == 4, 6.25, .))
generate byte q = abs(b) + 1 if i < 10
assert q == cond(_n == 1, 2, cond(_n == 5, 6, cond(_n == 6, 3, .)))
generate double s = sqrt(x - 2)
assert missing(s) == inlist(_n, 1, 2, 3) & s[5] == 1e100
* one overflow among blocks of records is `.` by itself
clear
quietly set obs 1000
generate double x = _n
quietly replace x = 1e300 in 517
generate double z = x*x
assert z == cond(_n == 517, ., _n^2)
generate double w = 3 - x/4
assert w == 3 - _n/4 if _n != 517
generate double z3 = x*x if x > 600
assert z3 == cond(_n == 517 | _n <= 600, ., _n^2)
* the same in shares on two processors
quietly set processors `=min(2, c(processors_max))'
generate double z2 = x*x
assert z2 == z
