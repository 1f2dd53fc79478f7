capture foo
cap: foo
push x
quietly foo
n foo
break foo
ca foo
brea foo
Capture foo
nobreak foo
nobrea foo
capture quietly noisily foo
quietly capture foo
