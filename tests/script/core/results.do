return list
return l
return li
return dir
return dir x
return clear x
return clear
return scalar x = 1
return local m "hi"
return add
sreturn local a b
sreturn clear
sreturn list
quietly memory
display "`r(k)'"
return list k size_ptr
return list k nosuch
display "[`r(nosuch)']"
timer on 101
timer on
timer clear
timer on 1
timer off 1
timer on 1
timer off 1
quietly timer list 1
display "`r(nt1)'"
return list nt1
