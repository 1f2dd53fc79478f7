* Transport files: fdasave's name conversions and checks, fdadescribe of
* what it wrote, and fdause reading back values, labels and date formats.
clear
quietly set obs 4
generate double income_2009 = _n * 1000.5
generate income_2010 = _n / 4
generate str5 name = "ab" + string(_n)
generate byte _n_ = _n
generate double when = 17600 + _n
format when %td
generate byte yn = mod(_n, 2)
generate byte q = _n
label define yesno1 0 "no" 1 "yes"
label define yesno2 1 "one" 2 "two's" .a "n/a"
label define date 4 "four"
label values yn yesno1
label values q yesno2
label values _n_ date
label variable name "the name's {it:label}"
replace q = .a in 4
replace income_2010 = .b in 3
capture noisily fdasave f
display _rc
capture confirm file f.xpt
display _rc
fdasave f, rename vallabfile(both)
* The program file, without its two folder lines.
file open fh using f.sas, read
file read fh line
while r(eof) == 0 {
    if substr(`"`macval(line)'"', 1, 7) != "libname" display `"`macval(line)'"'
    file read fh line
}
file close fh
* The listing, with a fixed creation stamp in the member header.
file open fh using f.xpt, read write binary
file seek fh 464
file write fh %16s "05MAR10:14:07:59"
file close fh
fdadescribe f
display r(N) " " r(k) " " r(size) " " r(n_members) " " r(members)
capture noisily fdause f
display _rc
fdause f, clear
list
label list
display "`: format when' `: value label q' `: value label yn' `: value label unu' `: variable label name'"

* Refusals: nothing is written.
clear
quietly set obs 2
generate double big = 1e80 in 1
capture noisily fdasave g
display _rc
replace big = 1
generate str3 s = "a "
capture noisily fdasave g
display _rc
capture confirm file g.xpt
display _rc
replace s = "a"
label define other 1 "x"
label values big other
capture noisily fdasave g
display _rc
capture confirm file g.xpt
display _rc
fdasave g, vallabfile(none)
* With replace only the files a run writes go, once its checks pass.
fdasave g, replace vallabfile(none)
confirm file formats.xpf
replace big = 1e80 in 1
capture noisily fdasave g, replace
display _rc
confirm file g.xpt
replace big = 1 in 1
capture noisily fdadescribe g, member(nosuch)
display _rc
file open fh using bad.xpt, write
file write fh "not a transport file" _n
file close fh
capture noisily fdause bad, clear
display _rc

* Numbers as IBM doubles: the data of one double variable start at byte 880
* (five header cards, one padded description card, the observation header);
* the least magnitude written is 2^-260, anything smaller is 0.
clear
quietly set obs 8
generate double x = 1
replace x = -1 in 2
replace x = 0.1 in 3
replace x = 100 in 4
replace x = 1.0x-104 in 5
replace x = 1.0x-105 in 6
replace x = .a in 7
replace x = . in 8
fdasave one
file open fh using one.xpt, read binary
file seek fh 880
forvalues i = 1/8 {
    local line
    forvalues k = 1/8 {
        file read fh %1bu b
        local line "`line' `=b'"
    }
    display "`line'"
}
file seek fh eof
file seek fh query
display r(loc) " " mod(r(loc), 80)
file close fh
