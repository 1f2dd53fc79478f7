* Difference GMM in Kova over the _xtdpd_ built-ins gives pgmm's one-step
* and two-step coefficients on the employment panel (tests/oracles/
* xtdpd_empluk.R) to 1e-8.
insheet using fixtures/empluk.csv, clear double
run fixtures/empluk_ref.do
run fixtures/xtdpd_gmm.do
generate double n = ln(emp)
generate double w = ln(wage)
generate double k = ln(capital)
sort firm year
char _dta[_TSpanel] firm
char _dta[_TStvar] year
generate int per = year - 1975
generate double dn = D.n
generate double dl1 = L.dn
generate double dl2 = L2.dn
generate double dw = D.w
generate double dlw = L.dw
generate double dk = D.k
kova: b1 = xtdpd_gmm("dn", ("dl1", "dl2", "dw", "dlw", "dk"), ("dw", "dlw", "dk"), "n", "per", "firm", 0)
kova: b2 = xtdpd_gmm("dn", ("dl1", "dl2", "dw", "dlw", "dk"), ("dw", "dlw", "dk"), "n", "per", "firm", 1)
kova: max(reldif(b1, strtoreal(tokens(tv_global("b1"))))) < 1e-8
kova: max(reldif(b2, strtoreal(tokens(tv_global("b2"))))) < 1e-8
