display (1+2
display 1+2)
display 1+
display sqrt(4, 5)
display foo(1)
display c(nosuch)
display missing(missing(1))
display "a" + 1
display nosuch
display "ab" + "c"
display "a" < "b"
display `"a"' + "b" "|"
