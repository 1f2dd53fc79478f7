.d = 5
.d = "x"
display "`.d' `.d.isa' `.d.objtype'"
.double d2
display "[`.d2']"
.double d2
.double
.string s = "hi"
.double n = "no"
display "[`.s'] [`.n']"
display cls("d") * 2
display scls("d.isa")
display "[" + scls("nosuch") + "]" + string(cls("nosuch"))
_cls free nosuch d2
display "[`.d2']"
_cls free d
display "[`.d'] [`.s']"
.abcdefghijklmnopqrstuvwxyz123456 = 2
.abcdefghijklmnopqrstuvwxyz1234567 = 1
display "`.abcdefghijklmnopqrstuvwxyz123456'"
display "[`.abcdefghijklmnopqrstuvwxyz1234567']"
