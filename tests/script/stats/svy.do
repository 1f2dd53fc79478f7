* svyset and svy: on the two-stage design of tests/oracles/svy.R, against
* the values of R's survey package
clear
quietly set obs 36
generate i = _n - 1
generate s = floor(i/12) + 1
generate psu = mod(floor(i/4), 3) + 1
generate ssu = mod(floor(i/2), 2) + 1
generate y = mod(7*i + 3, 23) + 1
generate w = 1 + mod(i, 5)
generate g = mod(i, 3) + 1
generate double f1 = .1
generate double f2 = .2
generate x = mod(3*i, 7)
capture svy: mean y
display _rc
* the rows in another order: svy: orders a copy by the design
sort x i
svyset psu [pw=w], strata(s) fpc(f1) || ssu, fpc(f2)
svyset
quietly svy: mean y, over(g)
kova: mreldif(tv_matrix("e(b)"), (12.342857142857143, 12.081081081081081, 13.147058823529411)) < 1e-10
kova: mreldif(tv_matrix("e(V)"), (6.1347662207413594, -1.1892762838955886, -0.21689451309935734 \ -1.1892762838955886, 3.6131675773852945, -0.016972823847881999 \ -0.21689451309935734, -0.016972823847881999, 4.2643452844194885)) < 1e-10
display e(N), e(N_strata), e(N_psu), e(N_pop), e(df_r), "`e(prefix)'", colsof(e(V_srs))
quietly svy: regress y x
kova: mreldif(tv_matrix("e(b)"), (0.17376003519190639, 11.993071593533479)) < 1e-10, mreldif(tv_matrix("e(V)"), (0.19963663106716373, -0.79629098537684051 \ -0.79629098537684051, 4.1917822682383106)) < 1e-10
display e(N), e(df_r), "`e(prefix)' `e(cmd)'"
quietly svy: total y
assert reldif(_b[y], 1326) < 1e-10 & reldif(_se[y]^2, 25880.640000000003) < 1e-10
quietly svy: ratio y/x
kova: reldif(tv_matrix("e(b)"), 4.2095238095238097) < 1e-10, reldif(tv_matrix("e(V)"), 0.23587801254735544) < 1e-10
* a subpopulation: the rows of group 2 alone give the second group's mean;
* the header counts the subpopulation's 12 rows and its weights, 37
generate byte g2 = g == 2
svy: mean y, subpop(g2)
assert e(N_sub) == 12 & e(N_subpop) == 37
kova: reldif(tv_matrix("e(b)"), 12.081081081081081) < 1e-10, reldif(tv_matrix("e(V)"), 3.6131675773852945) < 1e-10
capture svy: logit y x
display _rc
svyset, clear
svyset
* a stratum with a single unit: singleunit(none) leaves the standard errors
* missing with a note; skip lets the stratum add nothing (R's survey with
* survey.lonely.psu = "remove": tests/oracles/svy.R)
clear
input y st psu w x
1 1 1 1 2
2 1 2 1 1
3 2 3 2 4
4 2 4 1 3
5 3 5 1 6
6 3 5 2 5
7 3 5 1 9
end
svyset psu [pw=w], strata(st)
svy: mean y
assert reldif(_b[y], 4.1111111111111107) < 1e-12 & _se[y] >= . & "`e(singleunit)'" == "missing"
svy: regress y x
assert _se[x] >= . & _se[_cons] >= . & "`e(singleunit)'" == "missing"
svyset psu [pw=w], strata(st) singleunit(skip)
quietly svy: mean y
assert reldif(_se[y], 0.25955303755097081) < 1e-10 & "`e(singleunit)'" == ""
quietly svy: regress y x
assert reldif(_b[x], 0.74242424242424243) < 1e-10 & reldif(_se[x], 0.10821691525442308) < 1e-10
assert reldif(_se[_cons], 0.78090094378086006) < 1e-10
* The Kova code takes the rows in design order: data marked as sorted by
* the design are read as they are, other data are sorted for the call and
* put back with their sort marker. The same bits at 1, 2 and 8 processors
* (60,000 rows, several shares of the reads and passes), and the same
* means either way (regress fits the rows in the order they are in).
clear
quietly set obs 60000
generate long i = _n
generate s = mod(i * 7, 13) + 1
generate long u = s * 100 + mod(i * 31, 40)
generate double y = mod(7 * i + 3, 23) + i / 60000
generate double x = mod(5 * i, 17)
generate w = 1 + mod(i, 5)
generate double r = mod(i * 104729, 60013)
sort r
generate long k = _n
svyset u [pw=w], strata(s)
program define svybits, rclass
    quietly svy: mean y x
    return local m `=string(_b[y], "%21x")' `=string(_se[y], "%21x")' `=string(_se[x], "%21x")' `e(N_psu)'
    quietly svy: regress y x
    return local s `=string(_b[x], "%21x")' `=string(_se[x], "%21x")'
end
quietly set processors 1
svybits
local one `r(m)' `r(s)'
local mean `r(m)'
assert k == _n & "`: sortedby'" == "r" & word("`mean'", 4) == "520"
foreach p in 2 8 {
    quietly set processors `=min(`p', c(processors_max))'
    svybits
    assert "`r(m)' `r(s)'" == "`one'" & k == _n & "`: sortedby'" == "r"
}
sort s u, stable
svybits
assert "`r(m)'" == "`mean'" & "`: sortedby'" == "s u"
quietly set processors 1
* Strata and units across the blocks of the survey passes, against R's
* survey package (tests/oracles/svy_shares.R): one stratum of 20,000 rows in
* three units, 999 strata of 40 rows in units of 3 rows, a last stratum of
* one unit (skip). The same bits at 1, 2 and 8 processors for the design,
* an if subsample, groups whose last is in the last rows alone, and the
* units alone, with the rows in design order (read as they are) and in
* another order (sorted for the call).
clear
quietly set obs 60000
generate long i = _n - 1
generate s = cond(i < 20000, 1, 2 + floor((i - 20000) / 40))
generate long u = cond(i < 20000, 1 + floor(i / 7000), s * 100 + floor(mod(i - 20000, 40) / 3))
quietly replace u = 100100 if s == 1001
generate double y = mod(7 * i + 3, 23) + i / 60000
generate x = mod(5 * i, 17)
generate w = 1 + mod(i, 5)
generate g = 1 + (i >= 59000) + (i >= 59990)
program define svyhex, rclass
    args cmd
    quietly svy: `cmd'
    tempname b V
    matrix `b' = e(b)
    matrix `V' = e(V)
    local h `e(N)' `e(N_strata)' `e(N_psu)'
    forvalues j = 1/`=colsof(`b')' {
        local h `h' `=string(`b'[1, `j'], "%21x")'
        forvalues k = 1/`=colsof(`b')' {
            local h `h' `=string(`V'[`j', `k'], "%21x")'
        }
    }
    return local h `h'
end
* e(b) and e(V) within 1e-10 of the values b and V
program define svynear
    args b V
    tempname eb eV B W
    matrix `eb' = e(b)
    matrix `eV' = e(V)
    matrix `B' = `b'
    matrix `W' = `V'
    assert mreldif(`eb', `B') < 1e-10 & mreldif(`eV', `W') < 1e-10
end
program define svyshares, rclass
    svyset u [pw=w], strata(s) singleunit(skip)
    svyhex "mean y x"
    local h `r(h)'
    svynear "(11.499697222222222, 7.999883333333333)" "(0.0010253351394464833, 4.0853373825580846e-06 \ 4.0853373825580846e-06, 0.00018657790092491589)"
    assert e(N_strata) == 1001 & e(N_psu) == 13990
    svyhex "total y"
    local h `h' `r(h)'
    svynear "(2069945.5)" "(939832587.79522479)"
    svyhex "ratio y/x"
    local h `h' `r(h)'
    svynear "(1.4374831160732204)" "(2.1861991016897627e-05)"
    svyhex "mean y x if mod(i, 11) != 0"
    local h `h' `r(h)'
    svynear "(11.499818608997668, 7.9997677758425763)" "(0.0011164673474173058, -3.0965155935357179e-06 \ -3.0965155935357179e-06, 0.00022225804590343071)"
    svyhex "mean y, over(g)"
    local h `h' `r(h)'
    svynear "(11.491403907721281, 11.984852104377104, 12.399919444444444)" "(0.0010453535759221374, 0, 0 \ 0, 0.029488269896813721, 0 \ 0, 0, 0)"
    svyset u [pw=w]
    svyhex "mean y x"
    local h `h' `r(h)'
    svynear "(11.499697222222222, 7.999883333333333)" "(0.004882093970248266, 1.153610509935124e-05 \ 1.153610509935124e-05, 0.00017582575630984576)"
    return local h `h'
end
foreach order in i r {
    if "`order'" == "r" {
        generate double r = mod(i * 104729, 60013)
        sort r
    }
    quietly set processors 1
    quietly svyshares
    local one `r(h)'
    foreach p in 2 8 {
        quietly set processors `=min(`p', c(processors_max))'
        quietly svyshares
        assert "`r(h)'" == "`one'"
    }
}
quietly set processors 1
