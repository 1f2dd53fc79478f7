* _byobs: an update that reads its own lag fills a running count, the group
* range and qualifiers, missval(), score with a constant, missvec() on a
* later equation, the limit of 128 subcommands, refused lines (the rest of
* the group is consumed, nothing runs), a skipped block, and the sort order.
clear
set obs 5
gen t = _n
gen y = 0 in 1
tsset t
_byobs {
  * a comment line }
  update y = L.y + 1
} in 2/5
assert y == t - 1
_byobs {
update y = L.y + 1 } in 1/5
assert y == .
replace y = 5
_byobs { update y = 1/0 if t > 1, missval(0)
}
assert y == cond(t > 1, 0, 5)
_byobs {
update y = 1/0
} if t < 3
assert y == cond(t < 3, ., 0)
* score: equation 2 of a two-equation row, with a constant
gen x = 10 * t
gen s = .
matrix b = (1, 2, 3, 4)
matrix colnames b = e1:x e1:_cons e2:L.x e2:_cons
_byobs {
score s = b, equation(e2)
}
assert s == cond(t == 1, ., 3 * 10 * (t - 1) + 4)
* missvec() is read at the coefficient's own columns: for e2 it needs four
matrix mv = (0, 0, 100, 0)
_byobs {
score s = b, equation(e2) missvec(mv)
}
assert s == cond(t == 1, 304, 3 * 10 * (t - 1) + 4)
matrix mv2 = (100, 0)
_byobs {
score s = b, equation(#2) missvec(mv2)
}
_byobs {
score s = b, missval(-1)
}
assert s == 1 * 10 * t + 2
* refusals: the group is read to its brace and none of its lines run
replace y = 7
_byobs {
update y = 1
generate z = 1
update y = 2
}
assert y == 7
_byobs {
update nosuch = 1
}
_byobs {
update y 1
}
_byobs {
update y = 1
} if t > 2 bogus
_byobs
matrix b2 = (1 \ 2)
_byobs {
score s = b2
}
assert y == 7
* inside a block that is skipped
if 0 {
  _byobs {
  update y = 99
  }
}
assert y == 7
* 128 subcommands run, a 129th is refused
global n 128
run fixtures/byobs_many.do
assert $rc == 0 & y[1] == 128
global n 129
run fixtures/byobs_many.do
assert $rc == 198 & y[1] == 128
* a target that is a sort key cuts the sort order there
sort y t
_byobs {
update y = y
}
local s : sortedby
assert "`s'" == ""
sort t y
_byobs {
update y = y
}
local s : sortedby
assert "`s'" == "t"
