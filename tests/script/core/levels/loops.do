forvalues i = 10(-2)1 {
display "`i'"
}
forvalues i = 1 3 to 10 {
display "`i'"
}
display "[`i']"
foreach x in a "b c" d {
display "`x'"
}
forvalues i = 1(0)5 {
display "never"
}
forvalues i = 1/0 {
display "never"
}
foreach x in {
display "never"
}
continue
local i 0
while `i' < 3 {
local i = `i' + 1
display "while `i'"
}
foreach x of local notdefined {
display "never"
}
global G "p `"q r"'"
foreach x of global G {
display `"`x' then [`ferest()']"'
}
forvalues i = 1/3 {
forvalues j = 1/`i' {
if `j' == 2 continue
display "`i'.`j'"
}
}
while 1 display "x"
forvalues i = 1/2 { display "`i'"
global L "forvalues"
$L i = 1/2 {
}
