* A dataset with more variables than a fresh data area's first layout
* holds loads whole, a variable list of it too, and a transport file of
* as many: the layout widens as the variables arrive.
set obs 2
forvalues i = 1/300 {
    quietly generate int v`i' = `i'
}
quietly save wide
clear
quietly set memory 12m
use wide
assert c(k) == 300 & _N == 2 & v300 == 300
quietly fdasave wide
clear
quietly set memory 12m
fdause wide
assert c(k) == 300 & _N == 2 & v300 == 300
clear
quietly set memory 12m
use v1-v240 v300 using wide
assert c(k) == 241 & v300 == 300 & v1 == 1
