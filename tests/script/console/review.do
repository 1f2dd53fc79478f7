a
b
#review 2
#r -1
#delimit ;
