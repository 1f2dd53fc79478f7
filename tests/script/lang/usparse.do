* comma: the first comma outside groups
local m "a(b,c) d"
_parse comma l r : m
display "[`l'] [`r']"
local m "x y , opt(1) "
_parse comma l r : m
display "[`l'] [`r']"
* expand and canonicalize
local m "a || b, level(90) || if x>1"
_parse expand s g : m, common(Level())
display "`s_n' [`s_1'] [`s_2'] [`g_op'] [`g_if']"
local m "a || b"
_parse expand s g : m
_parse canonicalize c : s g
display "[`c']"
local m "(a || z) || if x in 1/2 [fw=w], r(1)"
_parse expand t h : m, gweight
display "[`t_n'] [`t_1'] [`h_if'] [`h_in'] [`h_op'] [`h_wt']"
local m "a || b || in 1/3"
_parse expand s g : m
_parse canonicalize c : s g, drop
display "[`c'] [`s_n']"
local m "a"
_parse expand s g : m
_parse canonicalize c : s g
display "[`c']"
* factor and the rewriting subcommands
local m "cmd, xlab(a . c)"
_parse factor f : m, option(xlab) n(3)
local f : list retokenize f
display "`f'"
local m "cmd, xlab(a = c) p2(xlab(q))"
_parse factor f : m, option(xlab) to(lab(X)) n(3)
local f : list retokenize f
display "`f'"
local m "cmd, xlab(a b ...)"
_parse factor f : m, option(xlab) n(4)
local f : list retokenize f
display "`f'"
_parse factordot g : f, n(4)
local g : list retokenize g
display "`g'"
local m "cmd, p1(a) x p1(b) p2(c)"
_parse combine f : m
local f : list retokenize f
display "`f'"
local m "cmd, lab(a) lab(b) labe(c)"
_parse combop f : m, option(LABel) rightmost
local f : list retokenize f
display "`f'"
local m "x = ..."
_parse expandarg f : m, option(sizes) n(5)
display "`f'"
* refusals
_parse frob
_parse comma l r m
_parse expand abcdefghijabcdefghijabcdefghij g : m
local m "a || if x || if y"
_parse expand u g : m
display "[`u_n'] [`u_1']"
local m "cmd, xlab(a ... b)"
_parse factor f : m, option(xlab)
_parse expandarg f : m, option(sizes)
* a result longer than the longest macro is refused and f stays undefined
local f "old"
local v
forvalues i = 1/1000 {
  local v "`v' a"
}
local m "cmd, xlab(`v')"
local t "X"
forvalues i = 1/200 {
  local t "`t'-"
}
local t "`t'X"
quietly _parse factor f : m, option(xlab) to(`t') n(3)
display "[`f']"
capture _parse factor f : m, option(xlab) to(`t') n(3)
display "[`f']"
