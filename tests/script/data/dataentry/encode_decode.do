set obs 4
generate str1 s = "b" in 1
quietly replace s = "a" in 2
quietly replace s = "b" in 3
label variable s "letters"
encode s, generate(n)
display n[1] " " n[2] " " n[3] " " n[4]
display "`: format n'|`: label (n) 1'|`: label (n) 2'|`: value label n'"
display "`: variable label n'"
encode s, generate(m) noextend
_label define x 5 "a"
encode s, generate(k) label(x)
display k[1] " " k[2]
encode s if _n > 1, gen(k2) label(x) noextend
_label define x2 5 "a"
encode s, gen(k3) label(x2) noextend
capture confirm variable k3
display _rc
decode n, generate(s2)
display "[" s2[1] "][" s2[2] "][" s2[4] "] `: type s2'"
decode s, generate(z)
encode n, generate(z)
generate y = 1
decode y, generate(z)
encode s n, generate(z)
encode s
decode n, generate(z) maxlength(0)
label values y nosuch
decode y, generate(z)
label define lng 1 "abcdef" 2 "xyz"
label values y lng
quietly replace y = .a in 1
quietly replace y = 2 in 2
quietly replace y = 7 in 3
decode y in 1/3, generate(z) maxlength(4)
display "[" z[1] "][" z[2] "][" z[3] "][" z[4] "] `: type z'"
label define big 2147483620 "a"
encode s, generate(q) label(big)
label define bigm .a "zz"
encode s, generate(q) label(bigm)
encode s, generate(q) label(fresh) noextend
capture label list fresh
display _rc
confirm new variable q
