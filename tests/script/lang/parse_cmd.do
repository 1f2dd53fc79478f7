set obs 74
generate x = _n
generate y = 2
program p1
local varlist "req ex min(2)"
local in "opt"
local using "opt"
local weight "opt fw aw"
parse `"`0'"'
display `"v=`varlist' in=`in' u=`using' w=`weight' e=`exp'"'
end
p1 x
p1 x y in 5/l
p1 x y using "my file.txt" [w=y]
p1 x y [aw=y]
p1 x y, foo
program p2
local varlist "opt new"
local in "opt noprefix"
parse "`*'"
display "v=`varlist' in=`in'"
end
p2 n1 n2 in 2/3
display n1[1] == .
program p3
local varlist "opt ex none"
local options "DETail"
parse "`*'"
display "v=`varlist' d=`detail'"
end
p3
p3, det
program p4
parse "`*'", parse(",")
display "[`1'] [`2'] [`3']"
end
p4 a b,c
program p5
parse `"a "b c"
end
p5
program p6
local weight "opt bogus"
parse "`*'"
end
p6
program p7
local varlist "req ex max(1)"
parse "`*'"
end
p7 x y
program p8
local varlist "opt"
local _byindex "y"
parse "`*'"
display "`varlist'"
end
p8
program r5
version 5
local options "*"
parse `"`0'"'
display `"[`options']"'
end
r5, foo(a   b c) bar
program r10
local options "*"
parse `"`0'"'
display `"[`options']"'
end
r10, foo(a   b c) bar
