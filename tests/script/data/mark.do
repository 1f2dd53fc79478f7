set obs 10
generate x = _n
generate w = 2.5
mark t1 [fw=w]
replace w = -1 in 3
mark t2 [aw=w]
mark t3 [iw=w]
display t3[3]
replace w = 1 in 3
replace w = 0 in 4
replace w = . in 5
mark t4 [aw=w]
generate c4 = sum(t4)
display c4[_N]
mark t5 [aw=w], zeroweight
generate c5 = sum(t5)
display c5[_N]
mark t6 if x > 3 in 2/9
generate c6 = sum(t6)
display c6[_N]
generate str3 s = "a"
replace s = "" in 2
generate byte m = 1
markout m s
generate cm = sum(m)
display cm[_N]
generate byte k = 1
markout k s, strok
generate ck = sum(k)
display ck[_N]
generate float f = 1
markout f x
markin if x==3 | x==8
display "`in'"
markin if x > 20
display "`in'"
markin if x==5, name(r)
display "`r'"
markin in 4/6
display "`in'"
generate y = x
replace y = . in 10
program ms
syntax varlist [if]
marksample touse
generate total = sum(`touse')
display total[_N]
end
ms y if x>2
marksample abcdefghijabcdefghijabcdefghijab
