* Stores keep the storage type: no promotion, truncation, cut strings
set obs 4
generate byte b = 1
generate int i = 1
generate str5 s = ""
kova: tv_store(1, ("b","i"), (300, 2.7))
display b[1] " " i[1]
kova: tv_sstore(1, "s", "abcdefghij")
display s[1]
* A failing store writes nothing
kova: tv_store((1,4), ("b","i"), (1,2\3,4\5,6))
display b[1] " " i[1] " " b[4] " " i[4]
kova: tv_store(., "b", 0, (1\1\1\1))
display b[1] " " b[2]
kova: tv_store(., "b", "", (5\6\7\8))
kova: tv_store(., "s", (1\2\3\4))
kova: tv_sstore(1, "b", "x")
display b[1] " " s[1]
kova: tv_store(1, "b", "x")
kova: tv_sstore(1, "s", 1)
* Observation ranges: empty, out of range, missing first, truncation
kova: tv_data((0,3), .)
kova: tv_data((1,5), "b")
kova: tv_data((.,.), "i")
kova: rows(tv_data((5,4), "b")), rows(tv_data((3,2), "b")), rows(tv_data(J(0,1,.), "b"))
kova: tv_data((2.9, 3.9), ("b", "i"))
kova: tv_data(0.5, "b")
kova: tv_data(., 0.5)
kova: tv_data(., 5)
kova: tv_data((1\1\4), (2, 2.9, 1))
* Names: blanks around a name, unknown names, strings read as missing
kova: tv_data(4, "  i  ")
kova: tv_data(1, ("b", "nosuch"))
kova: tv_data(1, ("b", "s"))
kova: tv_sdata(., "s")
kova: tv_sdata(1, ("s", "b")) == ("abcde", "")
* Selections: a variable (missing selects), drop-missing, no selection
replace i = .
replace i = 0 in 2
replace s = "q" in 3
kova: tv_data(., "b", "i")
kova: tv_data(., ("b", "i"), 0)
kova: tv_sdata(., "s", 0)
kova: tv_data(., "b", .)
kova: tv_data(., "b", 7)
kova: tv_data(., "b", (1\1))
* The scalar forms never fail on indices
kova: (_tv_data(0, 1), _tv_data(1, 4), _tv_data(5, 1), _tv_data(1.9, 1.9))
kova: (_tv_sdata(1, 4), _tv_sdata(1, 3), _tv_sdata(3, 3.5))
kova: _tv_store(5, 1, 42)
kova: _tv_store(4, 1, 42)
kova: _tv_sstore(1, 1, "zz")
kova: _tv_sstore(4, 3, "zz")
kova: _tv_store(1, 3, 42)
display b[4] " " s[4] " " s[1] " " b[1]
kova: _tv_data(1, "b")
kova: (tv_nobs(), tv_nvar(), tv_estversion())
* Argument checks come first
kova: tv_data(1, (1\2))
kova: tv_data(1, 1i)
kova: tv_data((1,2,3), 1)
kova: tv_data("1", 1)
kova: tv_store(1, 1, "x")
* Operated names read through the time-series settings
clear
set obs 4
generate gdp = 10 * _n
generate pop = _n
kova: tv_data(1, ("L.gdp", "pop"))
generate t = _n
sort t
char _dta[_TStvar] t
kova: tv_data((1,3), ("L.gdp", "pop", "D.gdp"))
kova: tv_data(., ("L.gdp", "F.pop"), 0)
kova: tv_data(1, "L.nosuch")
* tv_sdata takes a name with a period as a plain name: always strings
kova: tv_sdata(1, ("pop", "L.gdp"))
* Abbreviations only while allowed
set varabbrev off
kova: tv_data(1, "gd")
set varabbrev on
kova: tv_data(1, "gd")
kova: tv_data(1, "p")
* All variables leave the estimation-sample marker out and move it last
clear
set obs 4
generate x = _n
generate y = _n^2 + mod(_n, 2)
quietly regress y x in 1/3
generate z = 10 * _n
kova: _tv_data(1, 4)
kova: tv_data(., .)
kova: (_tv_data(1, 3), _tv_data(1, 4), _tv_data(4, 4), tv_nvar())
* Row counts above 2147483647 are refused before anything is made
clear
set obs 100000
generate byte b = 1
kova: tv_data(J(21475, 1, .), "b")
kova: tv_sdata(J(21475, 1, .), "b")
kova: tv_store(J(21475, 1, .), "b", 1)
kova: tv_view(V, J(21475, 2, 1) :* (1, 100000), "b")
kova: tv_addobs(2147483647 - 100000)
kova: tv_nobs()
* A read of one range without a selection goes by shares: at several
* processors the same matrix as the read with a selection of every row, a
* range that starts inside the data and the element-by-element values
clear
quietly set obs 50000
generate double x = _n * 1.5
generate long k = 7 * _n
generate float f = _n / 3
generate byte one = 1
quietly set processors `=min(8, c(processors_max))'
kova: A = tv_data(., ("x", "k", "f")); A == tv_data(., ("x", "k", "f"), "one"), rows(A), A[50000, .] == (75000, 350000, tv_data(50000, "f"))
kova: B = tv_data((20001, 50000), ("k", "x")); B == (A[|20001, 2 \ 50000, 2|], A[|20001, 1 \ 50000, 1|]), rows(B)
kova: all(A[., 2] :== 7 :* (1::50000)), all(A[., 1] :== 1.5 :* (1::50000))
quietly set processors 1
