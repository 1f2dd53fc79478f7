display recode(3,5,1)
display irecode(3,1,1,5)
display inlist(.a,.)
display clip(5,10,1)
display reldif(.,.)
version 7: display reldif(.,.)
assert cond(., 1, 2) == 1 & cond(., 1, 2, 3) == 3 & cond(.a, 1, 2, 3) == 3
assert recode(5, 1, 5, 10) == 5 & recode(11, 1, 5, 10) == 10
assert recode(.b, 1, 5) == .b
assert recode(0, 1, 5) == 1 & recode(2, 1, 1, 5) == 5
assert irecode(5, 1, 5, 10) == 1
assert irecode(0, 1, 5) == 0 & irecode(20, 1, 5) == 2
assert irecode(.a, 1, 5) == . & irecode(3, 5, 1) == .
assert inlist(., 1, .) == 1
assert inlist(2, 1, 3) == 0 & inlist("b", "a", "b") == 1
assert inlist("B", "a", "b") == 0 & inlist(.a, .b, .a) == 1
assert inrange(., ., .) == 0 & inrange(5, ., .) == 1 & inrange(5, 6, .) == 0
assert inrange(5, ., 5) == 1 & inrange(5, 1, 4) == 0 & inrange(2, 1, 4) == 1
assert inrange("b", "", "c") == 1 & inrange("", "", "") == 0
assert inrange("d", "a", "c") == 0 & inrange("b", "c", "") == 0
assert clip(5, ., 3) == 3 & clip(.a, 1, 2) == .a & clip(5, ., .) == 5
assert clip(0, 1, .) == 1 & clip(2, 1, 3) == 2
assert chop(2.0000001, 1e-6) == 2
assert chop(2.4, 0.5) == 2 & chop(2.6, 0.3) == 2.6
assert chop(1, -1) == . & chop(.b, 1) == .b & chop(1.5, .) == .
assert reldif(3, 1) == 1 & reldif(1, .) == . & reldif(.a, .a) == 0
version 7: assert reldif(2, 2) == 0 & reldif(.a, .a) == .
program define rp
    display replay()
end
rp
rp  , level(90)
rp x
