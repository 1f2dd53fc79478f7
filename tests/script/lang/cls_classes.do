* Class files found along the ado path: instances, members, member programs
* and their return values, copies, inheritance.
quietly cd fixtures
.p = .pt.new
display "[`.p.x'] [`.p.s'] [`.p.a.arrnels'] [`.p.classname'] [`.p.isa']"
display "`.p.getx'"
display cls("p.getx") + 1
.p.x = 4
display "`.p.twice'"
.q = .p.copy
.q.x = 9
display "`.p.x' `.q.x'"
.r = .p.pair
display "`.r.arrnels' `.r[2]'"
.double pt = 1
.p.x = "text"
.o = .b.new
display "`.o.x' `.o.y' `.o.isofclass a' `.o.isofclass b' `.o.classname'"
.a1 = .a.new
display "`.a1.isofclass b'"
.k = .c.new
.k2 = .c.new
display "`.k.n' `.k.made' `.k2.made' `.k.y'"
display "`.k.add 5' `.k.n' `.k2.n'"
display "`.k.both'"
display "`.k.named'"
.k.badsuper
.k.nosuch
_cls free k
display "[`.k.n'] `.k2.made'"
_cls free c
display "`.k2.classname'"
.p.s = 5
.p.s = .
display "[`.p.s']"
.o = .a1
display "`.o.classname'"
