* correlate: the lower triangle and its results, a constant variable,
* covariances, one variable, panels by line width and wrap, time-series
* operators, by-groups without observations, the coefficients of the last
* estimates and the refusals.
clear
quietly input t x y z
1 1 2 5
2 2 1 5
3 3 4 5
4 4 3 5
5 6 5 5
end
correlate x y z
matrix C = r(C)
display %9.4f r(rho) " " (r(rho) == C[2,1]) (C[1,2] == C[2,1]) C[1,1] C[3,3]
correlate x y, covariance
return list
correlate x
display r(N) " " r(rho) " " rowsof(r(C))
correlate x y if 0
display r(N)
set linesize 40
correlate x y z
correlate x y z, wrap
set linesize 80
sort t
char _dta[_TStvar] t
correlate L.x x LD.y
char _dta[_TStvar]
gen g = _n > 2
sort g
by g: correlate x y if x < 3
gen one = 1
quietly regress y x one, hascons
correlate, _coef
correlate, _coef means
correlate x y, _coef
ereturn clear
correlate, _coef
