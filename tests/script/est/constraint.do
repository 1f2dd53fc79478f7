* Numbered constraints: define, list, dir, drop.
constraint 1 x1 = x2
constraint define 12 x1 + x2 = 1
constraint def 3 [eq1]x1 = 0
constraint list
constraint list 3 12
constraint dir
constraint define 1 x3 = 0
constraint list 1
constraint drop 1 3
constraint list
capture noisily constraint define 2000 x1 = 0
di _rc
capture noisily constraint define 4 x1
di _rc
capture noisily constraint bogus
di _rc
constraint drop _all
constraint dir
