display 1/3
display -0.5
display %9.2f 1/3
display %9.0g 12345678
display %9.0g 99999995
display %12.2fc 1234.5
display %09.2f 3.14159
display %9,2f 1234.5
display %21x 0
display %21x 1
display %-21x 1
display %16H 1
display %16L 1
display 0
display -0
display 12345678
display 123456789
display .
display .a
display %9.0g .
display %-9.0g 3.5 "|"
display %9.2f 1/3 1/3
display %5s 1/4 "|"
display _dup(2) %5.1f 2.25
display "x" 1+1
display =2+2
