display td(15mar2009)==mdy(3,15,2009)
display td(31feb2009)
display d(15mar2009)==td(15mar2009)
version 9: display d(15mar2009)==td(15mar2009)
version 9: display d(15mar09)
display tm(2009m3)==ym(2009,3), tq(2009q1), th(1960h2), tw(1960w2)
display tc(15mar2009)
display tc(12:30:15)==hms(12,30,15), tc(12:30)==hms(12,30,0)
display tc(:30)==60000*30
display tc(15 mar 2009 12:30)==dhms(mdy(3,15,2009),12,30,0)
display tC(31dec1998 23:59:60)-tC(31dec1998 23:59:59)
display tq(2009q5)
set obs 36
generate t = 479 + _n
format t %tm
char _dta[_TStvar] t
count if tin(2001m1,2001m6)
count if twithin(2001m1,2001m6)
count if tin(,2001m6)
count if tin(2001m1,)
count if tin(,)
count if tin()
count if tin(2001m1)
count if tin(2001m1,2001m13)
replace t = . in 36
count if tin(2003m1,)
count if tin(2003m1,2003m12)
format t %9.0g
count if tin(480,485)
generate str5 s = "a"
char _dta[_TStvar] s
count if tin(1,2)
char _dta[_TStvar] nosuch
count if tin(1,2)
char _dta[_TStvar]
count if tin(2001m1,2001m6)
