* Listing: functions first, then matrices, each sorted by name, with type and extent
kova: x = (1,2,3,4,5)
kova: S = ("a","b","c","d")\("a","b","c","d")\("a","b","c","d")
kova: c = 1+2i
kova: y = 7
kova: p = &y
kova: col = (1\2)
kova: function f(x) return(x+1)
kova_describe
kova_describe y c, linkcount
kova_describe c, detail
kova_describe c, nosuch
* Dropping: nothing goes while one listed object is in use; an object named twice goes once
kova_drop x y
kova_describe x
kova_drop x x
kova_drop x
kova_drop nosuch f()
kova_drop a(
kova_drop b)
kova_drop 1x
kova_drop
kova_drop c, all
kova: a1 = 1; a2 = 2; b1 = 3
kova_drop a*
kova_describe a* b*
* Renaming
kova_rename col y
kova_rename col col2
kova_rename f() g
kova_describe *()
kova_rename f() h
kova_rename g() f(
kova_rename g
kova_rename g h extra
kova: g(1)
kova_rename y p2
* Where functions come from
kova_which rows
kova_which rows()
kova_which nosuch
kova_which g()
kova_which
* Memory, clearing, and the host's memory settings
kova_memory
display r(Nm) + 10 * r(Nf_def) + 100 * r(Ntotal)
display r(Mtotal) == r(Moh) + r(Mf_def) + r(Mm), r(Moh) == 80 * r(Ntotal)
set maxvar 6000
kova_clear
kova_memory
display r(Ntotal), r(Mtotal)
capture set maxvar 6000
display _rc
kova_clear now
kova_memory extra
* The block form
do fixtures/objects
