* Least squares to the last digit beyond the size of the extended solution:
* the residuals are orthogonal to the regressors by construction (each block
* of four observations: x1 equal in pairs 1-2 and 3-4, x2 equal in 1-3 and
* 2-4, e = +d, -d, -d, +d), so the least-squares solution is the one y was
* made from, exactly representable, and the residual sum of squares is
* N d^2 = 400000 / 64 (every value below has at most 51 significant bits).
* A level of 1e6 against residuals of 1/8 costs the double solution about
* 9 digits of the residual sum of squares.
set memory 500m
clear
quietly set obs 400000
generate double x1 = 2 * floor((_n - 1) / 2) + mod(floor(_n / 4), 7) + mod(floor((_n - 1) / 2), 1000) / 1024
quietly replace x1 = x1[_n - 1] if mod(_n, 2) == 0
generate double x2 = mod(_n, 2) + mod(floor((_n - 1) / 4), 5)
generate double e = cond(inlist(mod(_n - 1, 4), 0, 3), .125, -.125)
generate double y = 1e6 + (3 + 2^-20) * x1 - 2 * x2 + e
* weights constant within the blocks keep the residuals orthogonal (the
* frequencies add to 4 x (33334 + 2 x 33333 + 3 x 33333) = 799996)
generate w = 1 + mod(floor((_n - 1) / 4), 3)
foreach p in 1 8 {
	quietly set processors `=min(`p', c(processors_max))'
	quietly regress y x1 x2
	assert reldif(_b[x1], 3 + 2^-20) < 1e-15 & reldif(_b[x2], -2) < 1e-15 & reldif(_b[_cons], 1e6) < 1e-15
	assert reldif(e(rss), 6250) < 1e-14
	local r`p' = string(e(rss), "%21x") + string(_b[x1], "%21x") + string(_b[_cons], "%21x")
	quietly regress y x1 x2 [aw = w]
	assert reldif(_b[x1], 3 + 2^-20) < 1e-15 & reldif(_b[x2], -2) < 1e-15 & reldif(_b[_cons], 1e6) < 1e-15
	quietly regress y x1 x2 [fw = w]
	assert reldif(_b[x1], 3 + 2^-20) < 1e-15 & reldif(e(rss), 799996 / 64) < 1e-14
}
* the same bits at 1 and 8 processors
assert "`r1'" == "`r8'"
quietly set processors 1
