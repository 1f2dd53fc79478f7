* _clone and _clone1 share the numbers and strings of the source (an
* assignment in place through the clone shows in the source), where copy
* makes new ones; no "oncopy" runs for a clone.
quietly cd fixtures
.p = .pt.new
.p.x = 4
.q = .p._clone
.q.x = 9
.r = .p.copy
.r.x = 1
display "`.p.x' `.q.x' `.r.x' `.q.classname'"
.arr = {1, "two"}
.c1 = .arr._clone1
.c1[1] = 5
.c2 = .arr._clone
.c2[2] = "deux"
display "`.arr[1]' `.arr[2]' `.c1[1]' `.c2[2]' `.c2.arrnels'"
.a2 = .oc.new
.b2 = .a2._clone
display "`.b2.copies'"
* An object that holds itself: its copy and its clone hold themselves.
.p.a[1] = .p.ref
.qc = .p.copy
.qc.x = 7
display "`.qc.a[1].x' `.p.a[1].x' `.p.x'"
.cc = .p._clone
.cc.x = 8
display "`.cc.a[1].x' `.p.x'"
.rr = {}
.rr[2] = .rr.ref
.ss = .rr.copy
.ss[1] = "one"
display "`.ss[2][1]' [`.rr[2][1]']"
