* A negative aweight, pweight or fweight is refused by every command with
* "negative weights encountered", r(402); a zero weight leaves the
* observation out and iweights may be negative
drop _all
set obs 240
generate double x = sin(_n)
generate double z = cos(3 * _n)
generate double y = x + z / 2 + sin(7 * _n)
generate byte yb = y > 0
generate byte yo = 1 + (y > -.5) + (y > .5)
generate byte g = mod(_n, 3)
generate double w = cond(_n <= 93, -1, 2)
regress y x [aweight = w]
logit yb x [pweight = w]
local cmds `""regress y x|apf" "logit yb x|pf" "probit yb x|pf" "ologit yo x|apf" "tobit y x|af|, ll(-1)" "qreg y x|af" "anova y g|af" "oneway y g|af" "correlate y x|af" "factor y x z|af" "manova y x z = g|af" "ivreg y (x = z)|apf" "mlogit yo x|apf""'
local tried 0
local wrong 0
foreach c of local cmds {
	tokenize "`c'", parse("|")
	foreach t in a p f {
		if strpos("`3'", "`t'") {
			capture `1' [`t'weight = w] `5'
			local ++tried
			if _rc != 402 {
				display as error "`1' [`t'weight]: rc " _rc
				local ++wrong
			}
		}
	}
}
assert `tried' == 30 & `wrong' == 0
* zero weights are left out, as missing ones are
replace w = cond(_n <= 93, 0, 2)
quietly regress y x [aweight = w]
assert e(N) == 147
quietly correlate y x [fweight = w]
assert r(N) == 294
quietly logit yb x [pweight = w]
assert e(N) == 147
* iweights may be negative
replace w = cond(_n <= 93, -1, 2)
quietly regress y x [iweight = w]
assert e(N) == 201
