set obs 3
generate x = _n
generate y = _n*2
generate str5 s = "a"
program t
local o "DETail Level(integer 95) XLabel(passthru) BY(varname)"
syntax varlist(min=2) [if] [, `o']
display "v=`varlist' if=`if' d=`detail' l=`level' xl=`xlabel' by=`by'"
end
t x
t x y, det xl(1 2 3)
t x y if x > 0
t x y, foo
t x y, level(abc)
t x y, by(x y)
t x y, by(y) detail
program bad1
syntax varlist(foo)
end
bad1 x
program nm
syntax name
display "`namelist'"
end
nm a b
nm a
program old
version 5: parse
end
old
program needif
local if "required"
parse "`*'"
display "if=`if'"
end
needif
needif if x > 1
program any
syntax anything
display length("`anything'")
end
local a "(((((((((("
local b "))))))))))"
local p "`a'`a'`a'`a'((((((((("
local q "`b'`b'`b'`b')))))))))"
any `p'`q'
any (`p'`q')
program any2
syntax anything [fw]
display "`anything'|`weight'|`exp'"
end
any2 a (b [c] d) [fw=x]
program twobr
syntax [, [DETail]]
end
twobr
program wexp
syntax [fw] [=exp]
end
wexp
program expw
syntax [=exp] [fw]
end
expw
program numonly
syntax varlist(numeric)
end
numonly x s
program optflags
syntax [, noHEADer Ratio(real 1.5) LIST(numlist max=3 >=0) *]
display `"h=`header' r=`ratio' l=`list' o=`options'"'
end
optflags, nohead r(2) list(1/3) other(")" x) more
optflags, header
optflags, list(1/4)
program newv
syntax newvarname [if/]
display "`typlist' `varlist' `if'"
end
newv double z if x>1
capture confirm new variable z
display _rc
program longdesc
local d "num num num num num num num num num"
syntax varlist(`d' `d')
end
longdesc x
program badparse
local varlist "bogus"
parse "`*'"
end
badparse x
program minmax
local varlist "req ex min(3) max(2)"
parse "`*'"
end
minmax x
program any3
syntax [anything] [if]
display "[`anything'] `if'"
end
any3 if x>1
any3 a = b if x>1
program ml
markin if _n==3 | _n==8
display "`in'"
end
ml
program dn
syntax [varlist(default=none)]
display "[`varlist']"
end
dn
program sub
syntax anything [aw]
display "`anything'|`weight'"
end
sub b[2] c [aw=x]
program clp
syntax , Name(string) [Level(cilevel) REQuest]
display "`name' `level' `request'"
end
clp
clp, n(ab) l(90) req
clp, n(ab)
clp, n(ab) l(5)
