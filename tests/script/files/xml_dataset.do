* XML dataset files: a dataset goes through xmlsave and xmluse unchanged
* (types, formats, labels, characteristics, value labels, sort order and
* every kind of missing value), values are written in the documented forms,
* and refusals leave nothing behind.
clear
quietly set obs 5
generate byte b = _n - 3
generate int i = _n * 1000 - 32000
generate long l = _n * 100000
generate float f = 0.1 * _n
generate double d = 0.1 * _n
generate str244 s = "x"
local w
forvalues k = 1/61 {
    local w "`w'abcd"
}
replace s = "a<b & c'd" in 1
replace s = "`w'" in 2
replace d = .a in 2
replace d = .z in 3
replace f = . in 4
replace d = 1e-30 in 5
replace f = 3e-38 in 5
format l %12.0fc
label data "A & B < C"
label variable d "double & <var>"
label define yn -2 "minus & two" 1 "yes" .a "not <asked>"
label values b yn
char _dta[note1] "dataset & note"
char d[note1] "hello <there>"
sort i
quietly _datasignature _all
local sig "`r(datasignature)'"
xmlsave k
xmluse k, clear
quietly _datasignature _all
assert "`r(datasignature)'" == "`sig'"
display "`: type b' `: type i' `: type l' `: type f' `: type d' `: type s' `: format l' `: sortedby'"
display `"[`: data label'] [`: variable label d'] [`: value label b']"'
display `"[`: char _dta[note1]'] [`: char d[note1]']"'
label list yn
list b d f in 1/5, nolabel
assert s[1] == "a<b & c'd" & s[2] == "`w'"
assert d[5] == 1e-30 & f[5] == float(3e-38)
assert f[1] == float(0.1) & d[1] == 0.1
display "$S_FN"

* The value lines with legible: three tabs and the variable's name.
clear
quietly set obs 1
generate int price = 4099
generate double x = 0.1
generate float y = 0.1
xmlsave p, legible
file open fh using p.xml, read
file read fh line
while r(eof) == 0 {
    if strpos(`"`macval(line)'"', "<v ") display subinstr(`"`macval(line)'"', char(9), "<TAB>", .)
    file read fh line
}
file close fh

* Refusals.
capture noisily xmlsave p, doctype(csv)
display _rc
capture noisily xmlsave p
display _rc
capture noisily xmluse p
display _rc " " _N
xmluse p, clear firstrow
display price[1]
file open fh using bad.xml, write
file write fh "<dta><ds_format>113</ds_format><a>x</b></dta>" _n
file close fh
capture noisily xmluse bad, clear
display _rc " [$S_FN] " _N " " c(k)
clear
file open fh using plain.xml, write
file write fh "<root>hello</root>" _n
file close fh
capture noisily xmluse plain
display _rc
capture noisily xmluse nosuch
display _rc

* Texts from a file print as they are, never as markup.
clear
quietly set obs 1
generate x = 1
label data "{bf:not bold} {c -(}"
xmlsave braces
xmluse braces, clear
