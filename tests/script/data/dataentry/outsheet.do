insheet using fixtures/a.csv
outsheet using o
shell cat -A o.out
outsheet using o
outsheet using o2, comma delimiter(;)
outsheet using o, replace comma noquote nonames
shell cat -A o.out
label define ages 30 "thirty" 40 "{bf:forty}"
label values age ages
replace age = .a in 3
generate double w = 1.5 in 1
outsheet firstname age w using o3.txt if _n > 1, delimiter(";")
shell cat -A o3.txt
outsheet age using o4, nolabel nonames
shell cat -A o4.out
set dp comma
display 1.5
outsheet w using o5 in 1, nonames
shell cat -A o5.out
set dp period
local q : display _dup(250) "x"
local long `q'`q'`q'`q'
label define ages 40 "`long'", modify
outsheet age using o6, nonames noquote
shell wc -c < o6.out
shell head -c 4 o6.out; tail -c 8 o6.out
