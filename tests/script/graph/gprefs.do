* gprefs: scheme tables, changing and restoring custom schemes, refusals
gprefs query custom1
gprefs set custom1 pen1_c 10 20 30
gprefs set custom1 symmag_O 150
gprefs set custom1 usepens off
gprefs query custom1
display "[`r(pen1_color)'] [`r(symmag_O)'] [`r(symmag_o)']"
* refusals leave the scheme as it was
cap noi gprefs set custom1 pen1_ 1
display _rc
cap noi gprefs set blackbg usepens on
display _rc
cap noi gprefs set custom1 pen2_color 1 x 3
display _rc
cap noi gprefs set custom1 pen2_color 1 2
display _rc
cap noi gprefs set custom1 pen2_thick 3 4
display _rc
cap noi gprefs set custom1
display _rc
cap noi gprefs set custom1 usepens maybe
display _rc
quietly gprefs query custom1
display "[`r(pen2_color)'] [`r(pen2_thick)']"
cap noi gprefs
display _rc
cap noi gprefs reset
display _rc
cap noi gprefs reset blackbg
display _rc
cap noi gprefs query foo
display _rc
gprefs query window
gprefs set win
gprefs reset window
gprefs query
quietly gprefs query whitebg
display "[`r(background_color)'] [`r(pen3_color)'] [`r(pen7_color)']"
quietly gprefs query mono
display "[`r(pen1_color)'] [`r(pen9_color)'] [`r(pen9_thick)']"
gprefs set custom2 pen3_color 1 2 3
gprefs set custom2 pen3_thick 7
gprefs reset custom2
quietly gprefs q custom2
display "[`r(pen3_color)'] [`r(pen3_thick)']"
quietly gprefs query blackbg
display "[`r(pen1_color)'] [`r(pen8_color)']"
