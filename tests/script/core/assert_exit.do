assert 1
assert .
assert 0
assert 0, rc0
set obs 1000
assert _n != 500
assert _n > 997
assert _n > 0 if _n > 2000
assert _n > 0 if _n > 2000, null
assert cond(_n == 10, ., _n)
generate x = _n - 1
assert x
assert x != 0 in 2/1000
capture assert 0
display _rc
program define leave
display "before"
exit 459
display "after"
end
leave
class exit
class nosuch
exit
display "still running"
exit, clear
display "not reached"
