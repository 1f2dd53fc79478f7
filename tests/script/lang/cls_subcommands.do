* The _cls subcommands that read and name objects (_dmm, nameof,
* nameoflocal) or run lines (talvo, modify, undo), and the built-in members
* that name keys, give type codes and empty arrays.
quietly cd fixtures
.d = 5
.s = "hello"
.arr = {1,"two",3}
_cls _dmm d
display "`r(type)' `r(length)' [`r(data)']"
_cls _dmm s
display "`r(type)' `r(length)' [`r(data)']"
_cls _dmm arr
display "`r(type)' `r(length)' [`r(data)']"
_cls _dmm nosuch
.p = .pt.new
_cls nameof p instancemv[2]
display "[`r(name)']"
_cls nameof p instancemv[9]
display "[`r(name)']"
_cls nameof p classmv[1]
display "[`r(name)']"
_cls nameof p instancemv
_cls nameof p instancemv[0]
_cls nameof p instancemv[1]x
_cls nameof
_cls nameof nosuch instancemv[1]
_cls nameof d instancemv[1]
_cls nameoflocal instancemv[1]
_cls talvo display 1 + 1
_cls modify .d = 7
display "`.d'"
_cls modify .nosuch = 1
_cls undo
.arr.Arrdropall
display "`.arr.arrnels' `.arr._typecode' `.d._typecode' `.p._typecode'"
local k `.d.objkey'
display "`.d.uname'" == "K" + substr("`k'", 7, length("`k'") - 7)
.r = {7}
display "`.r[1]._lref'" == "`.r.objkey'[1]"
