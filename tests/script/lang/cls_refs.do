* Value and reference assignment, array element slots, built-in members.
quietly cd fixtures
.m = 1
.n = 2
.m.ref = .n.ref
.n = 5
display "`.m' `.n.ref_n'"
.m = .n.ref
.n : 7
display "`.m' `.n'"
.arr = {1, 2}
.arr[4] = "four"
display "`.arr.arrnels' [`.arr[3]'] `.arr[4]'"
.arr[2] = "two"
.arr[4].Arrdropel
display "`.arr.arrnels'"
.arr[1].Arrdropel
display "`.arr.arrnels' [`.arr[1]'] `.arr.arrindexof 2'"
.p = .pt.new
.p.a = {5,6,7}
display "`.p.a.arrnels'"
.p.a = 3
display "`.p.a' `.p.a.isa'"
.p2 = .pt.new
.p2.x = 5
.p.ref = .p2.ref
display "`.p.x'"
.p.x = 6
display "`.p2.x' `.p.objtype' `.n.objtype'"
.p.nosuch = 1
.p.Declare double z = 4
display "`r(name)' `.p.z'"
.p.Declare z = 5
display "`r(name)' `.p.z[1]' `.p.z[2]' `.p2.z.arrnels'"
.p.Declare double x
.kp = .kg.new
.g = 1
.g = .kp.killg
display "[`.g']"
.x = 1
local lx `.x._lref'
.z = "`lx'"
display "`.z' `.z.isa'"
local lz `.z._lref'
.x.ref = "`lz'"
display "`.x' `.z'"
