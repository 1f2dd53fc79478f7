insheet using fixtures/a.csv
display "`: variable label firstname'|`: variable label age'|`: type age'|`: type firstname'"
display firstname[3] " " age[2]
insheet using fixtures/a.csv
drop _all
insheet using fixtures/a.csv, tab comma
insheet using fixtures/a.csv, tab delimiter(;)
insheet using fixtures/a.csv, comma delimiter(;)
insheet using fixtures/a.csv, nonames case
insheet str5 a b using fixtures/a.csv
insheet a using fixtures/a.csv
insheet a b c using fixtures/a.csv
insheet using fixtures/empty.csv
insheet using fixtures/sep615.csv
insheet Name Years using fixtures/a.csv, clear
display name[1] " " years[3] " " _N "|`: variable label years'"
insheet using fixtures/a.csv, clear case
confirm variable Age
display "[`: variable label Age']"
insheet using fixtures/a.csv, clear nonames
display v1[1] "|" v2[1] "|" _N "|`: type v2'"
insheet using fixtures/nums.csv, clear
confirm variable v1 v2
display v1[1] v2[2]
insheet using fixtures/mixed.raw, clear
display "`: type x' `: type y' `: type z'|" z[1] "|" z[2] "|" (y[2] == .b) " " (z[3] == "")
display x[2] " " x[3] " " y[3] " " _N
insheet using fixtures/short.csv, clear
display a[2] " " (b[2] == .)
insheet using fixtures/sepcomma.csv, clear
confirm variable ab c
local t = char(9)
display ("`: variable label ab'" == "a`t'b") " " (ab[1] == "1`t'2`t'3") " " c[1]
insheet using fixtures/mixed.raw, clear double
display "`: type x' `: type y'"
sort x
by x: insheet using fixtures/a.csv
