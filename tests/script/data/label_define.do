quietly set obs 2
quietly generate x = _n
quietly generate str5 s = "a"
_label define yn 0 no 1 yes
_label define yn 0 no 1 yes
_label define yn 1 oui, add
_label define yn 1.5 x, add
_label define yn . dot, add
_label list yn
_label define yn 2 maybe .a "n/a", add
_label define yn 1 "", modify
_label define yn 7 "", modify
_label list yn
display r(k) " " r(min) " " r(max) " " r(hasemiss)
_label define t 1 "a, b" 2 c
_label list t
_label values s yn
_label values x yn, fox
_label values x yn
_label variable x "123456789012345678901234567890123456789012345678901234567890123456789012345678901"
_label copy yn y2
_label copy yn y2
_label copy nosuch y3
_label drop y2
_label list y2
_label drop
_label frob
_label dir x
_label list nosuch
