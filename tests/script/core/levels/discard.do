timer clear
timer on 1
timer off 1
quietly timer list 1
display "[`r(nt1)']"
discard
display "[`r(nt1)']"
discard x
discard if 1
