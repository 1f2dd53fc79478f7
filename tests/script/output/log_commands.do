quietly log using t1.log, replace
display "`r(type)' `r(status)'"
log using t2.log
quietly log off
log off
display "`r(status)'"
quietly log on
quietly log close
display "[`r(filename)']"
log close
log off
cmdlog close
cmdlog
log frob
log translate x
log query nosuch
quietly log using t3, name(extra)
display "`r(type)'"
log using t4, name(extra)
quietly log close extra
log close extra
