* cls() and scls() in a command's if qualifier may run member programs
* whose own commands parse their own lines: the calling command keeps its
* variables, if qualifier, weight and options.
quietly cd fixtures
quietly set obs 5
generate y = _n
.p = .ifq.new
count if y < 3 & cls("p.n") == 3
count if scls("p.s") == "3" & y < 3
count if y < 3 & real(scls("p.s")) == 3
list y if cls("p.n") == 3 & y >= 4, noobs
summarize y if cls("p.n") == 3 & y > 2
summarize y if cls("p.n") == 3 & y > 2, meanonly
display r(N) " " r(mean)
quietly summarize y [fweight = y] if cls("p.n") == 3
display r(N) " " round(r(mean) * r(N))
