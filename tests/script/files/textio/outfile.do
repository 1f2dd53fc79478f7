* outfile: separators, missing values, labels and quotes, strings run
* together, refusals, and a dictionary that infile reads back.
set obs 2
generate a = _n
generate b = cond(_n == 2, 3, .)
generate str5 s = cond(_n == 1, "ab", "cd")
label define yn 1 yes
label values a yn
* The first line of a file, into the global L.
program define firstline
    args file
    tempname h
    file open `h' using `file', read
    file read `h' line
    file close `h'
    global L `"`line'"'
end
local q char(34)
outfile using o, comma
firstline o.raw
assert `"$L"' == `q' + "yes" + `q' + ",," + `q' + "ab" + `q'
outfile using o2, comma missing nolabel
firstline o2.raw
assert `"$L"' == "1,.," + `q' + "ab" + `q'
outfile using o3
firstline o3.raw
assert `"$L"' == `q' + "yes" + `q' + "              .  " + `q' + "ab" + `q'
outfile using o4, noquote
firstline o4.raw
assert "$L" == "yes                .  ab"
outfile s s using o5, runtogether
firstline o5.raw
assert "$L" == "abab"
capture noisily outfile using o6, runtogether
assert _rc == 109
capture noisily outfile using o6, rjs fjs
assert _rc == 198
capture noisily outfile using o, wide
assert _rc == 602
firstline o.raw
assert `"$L"' == `q' + "yes" + `q' + ",," + `q' + "ab" + `q'
outfile using o, comma replace
clear
set obs 2
forvalues i = 1/40 {
    generate v`i' = `i' * 10 + _n
}
outfile using big, dictionary
firstline big.dct
assert "$L" == "dictionary {"
clear
infile using big
assert _N == 2 & c(k) == 40 & v1[1] == 11 & v40[2] == 402 & v23[1] == 231
* The data follow the dictionary in lines broken where it says _newline:
* seven fields of 9 columns and 2 blanks, trailing blanks removed.
file open h using big.dct, read
forvalues i = 1/48 {
    file read h line
}
file close h
assert "`line'" == "       11         21         31         41         51         61         71"
