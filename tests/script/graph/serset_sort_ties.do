* serset sort: the order of tied and missing keys across several windows of
* the serset's file (records of 17 bytes, so that a window ends inside one),
* checked against tests/oracles/serset_sort_ties.txt; every record keeps its
* cells together
quietly set processors 1
clear
quietly set obs 60007
gen long id = _n
gen double x = mod(_n * 7919, 13)
quietly replace x = . if mod(_n, 17) == 0
quietly replace x = .a if mod(_n, 29) == 0
gen str5 s = substr("abcde", mod(_n * 31, 5) + 1, 1) + cond(mod(_n, 2), substr("xyz", mod(_n, 3) + 1, 1), "")
program check_order
    args c1 c2
    quietly serset use, clear
    assert x == cond(mod(id, 29) == 0, .a, cond(mod(id, 17) == 0, ., mod(id * 7919, 13)))
    assert s == substr("abcde", mod(id * 31, 5) + 1, 1) + cond(mod(id, 2), substr("xyz", mod(id, 3) + 1, 1), "")
    gen double w1 = mod(id * _n, 1000003)
    gen double w2 = id * mod(_n, 1009)
    quietly summarize w1
    assert r(sum) == `c1'
    quietly summarize w2
    assert r(sum) == `c2'
end
preserve
quietly serset create id x s, omitnothing
set sortseed 1001
serset sort x
check_order 30065814883 903942811308
assert x >= x[_n-1] in 2/l
restore
quietly serset create id x s, omitnothing
set sortseed 1001
serset sort s x
check_order 29956911390 905091512504
assert s > s[_n-1] | (s == s[_n-1] & x >= x[_n-1]) in 2/l
* On several processors the same sorts give the same order
quietly set processors `=min(4, c(processors_max))'
drop _all
quietly set obs 60007
gen long id = _n
gen double x = mod(_n * 7919, 13)
quietly replace x = . if mod(_n, 17) == 0
quietly replace x = .a if mod(_n, 29) == 0
gen str5 s = substr("abcde", mod(_n * 31, 5) + 1, 1) + cond(mod(_n, 2), substr("xyz", mod(_n, 3) + 1, 1), "")
preserve
quietly serset create id x s, omitnothing
set sortseed 1001
serset sort x
check_order 30065814883 903942811308
restore
quietly serset create id x s, omitnothing
set sortseed 1001
serset sort s x
check_order 29956911390 905091512504
