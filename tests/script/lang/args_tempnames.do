tempvar a b
display "`a' `b'"
tempname c
display "`c'"
tempvar a.b
local s "(a (b) c) rest"
gettoken f r : s, match(p)
display "[`f'] [`r'] [`p']"
local s "(a b] rest"
gettoken f r : s, match(p) qed(q)
display "[`f'] [`p'] [`q']"
local s "(a (b) rest"
gettoken f : s, match(p)
local s ",a"
gettoken f r : s, parse(",")
display "[`f'] [`r']"
local s `""x y" z"'
gettoken f r : s, qed(q)
display "[`f'] [`r'] [`q']"
gettoken f r : s, quotes
display `"[`f']"'
gettoken (global) g (local) r : s
display "[$g] [`r']"
gettoken f : nosuch
display "[`f']"
gettoken f : s extra
gettoken f : s, foo
gettoken f s
gettoken (other) f : s
local 0 zero
tokenize a b c d e f
tokenize `"a "b c" d"'
display "[`1'] [`2'] [`3'] [`4'] [`0']"
tokenize "x,y z", parse(",")
display "[`1'] [`2'] [`3']"
tokenize "x" y
tokenize x y
args one two three
display "[`one'] [`two'] [`three']"
args a.b
