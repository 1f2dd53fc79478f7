unabcmd reg
display "`r(cmd)'"
unabcmd gen
display "`r(cmd)'"
unabcmd su
display "`r(cmd)'"
unabcmd .
display "`r(cmd)'"
unabcmd oprob
display "`r(cmd)'"
unabcmd a b
display "[`r(cmd)']"
unabcmd 1x
unabcmd zzzz
unabcmd
inviewer display 1+1
inviewer : display "x"
inviewer nosuchcmd
