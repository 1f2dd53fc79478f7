global S_ADO "fixtures"
program define a
display "a"
end
program define b
display "b"
end
main
program drop _all
capture a
display _rc
capture program list main
display _rc
main
