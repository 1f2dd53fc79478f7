confirm e
set obs 1
generate x = 1
confirm e x
confirm names a 1b c
confirm names
confirm integer number 3.5
confirm number -2
confirm number 1d3
confirm format %9.9f
confirm date format %9.0g
confirm date format %td
confirm new variable v v
confirm new file probe.txt
confirm file probe.txt
