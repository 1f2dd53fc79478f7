* cls() and scls() in a command's if qualifier may run member programs
* whose own commands take if qualifiers: the calling command keeps its own.
quietly cd fixtures
quietly set obs 5
generate y = _n
.p = .ifq.new
count if y < 3 & cls("p.n") == 3
count if scls("p.s") == "3" & y < 3
count if y < 3 & real(scls("p.s")) == 3
list y if cls("p.n") == 3 & y >= 4, noobs
