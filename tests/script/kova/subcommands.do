* kova and a subcommand word run the subcommand
kova: x = (1,2,3)
kova: function f(a) return(a+1)
kova describe
kova d x
kova memory
kova which rows
kova which f()
kova mlib nosuch
kova query extra
kova talvo display 2+2
* a statement on a variable named like a subcommand word stays a statement
kova d = 5
kova d + 1
kova: describe = 7
kova: describe
kova clear
kova describe
* the advice of set maxvar names a command that works
kova: y = 1
set maxvar 6000
kova clear
capture set maxvar 6000
display _rc
