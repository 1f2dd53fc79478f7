set obs 6
generate g = cond(_n<=3,1,2)
generate x = _n - 2
sort g x
program define t, byable(recall)
display "t"
end
by g: t
program define t2, byable(recall)
if _byindex() == 1 error 198
display "t2 " _byindex() " " _byn1() " " _byn2() " " _bylastcall()
end
by g, rc0: t2
by g: t2
display _by() " " _byindex() " " _byn1() " " _byn2() " " _bylastcall()
program define t3, byable(recall, noheader)
if _byindex() == 1 error 2000
display "t3 `_byvars'|`_byrc0'|" _by()
end
by g: t3
program define oc, byable(onecall)
display "oc `_byvars'|`_byrc0'|" _by() " " _byindex() " " _byn2()
end
by g, rc0: oc
by g: oc
program define nb
display "nb"
end
by g: nb
program define sp, sortpreserve
sort x
rename g h
end
sp
rename h g
sort g x
program define sp2, sortpreserve
sort x
display "sorted by x inside"
end
sp2
by g (x): assert 1
assert x == _n - 2
program define tm, byable(recall)
if _byindex() == 1 replace `_byindex' = 0 if `_byindex' == `1'
display "tm " _byindex()
end
replace g = _n
sort g x
by g: tm 2
by g: tm 5
