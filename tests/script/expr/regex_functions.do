display regexs(1)
display regexm("2001-05","([0-9]+)-([0-9]+)")
display regexs(2)
display regexs(0)
display regexs(3)
display regexr("aaa","a","b")
display regexm("a","a**")
display regexm("x","[b-a]")
display regexm("x","(a")
display regexr("abc", "a)", "y")
assert regexm("abc", "b") & !regexm("abc", "^b")
assert regexm("", "^$") & regexm("xyz", "")
assert regexr("abc", "x", "y") == "abc" & regexr("a.c", "\.", "*") == "a*c"
assert regexm("ab", "(a|b)+") & regexs(1) == "b"
local a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
assert length(regexr("x`a'`a'`a'", "x", "`a'`a'`a'`a'")) == 244
assert regexr("abcabc", "c$", "Z") == "abcabZ"
assert regexr("ab", "", "-") == "-ab"
* a regexr() leaves no match for regexs()
display regexr("ab", "(a)", "c")
display regexs(1)
* per observation, with a constant and a varying pattern
quietly set obs 4
generate str8 s = cond(_n < 3, "k=" + string(_n), "none")
generate str8 p = cond(_n == 4, "^n", "[0-9]")
generate byte m = regexm(s, "^([a-z])=([0-9])$")
generate byte q = regexm(s, p)
generate str8 r = regexr(s, p, "#")
assert m == (_n < 3) & q == (_n != 3)
assert r == cond(_n < 3, "k=#", cond(_n == 3, "none", "#one"))
