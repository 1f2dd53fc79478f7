* A copy of an instance runs its class's "oncopy" program on the fresh
* copy, with the source as .oncopy_src (empty outside such a run); a copy
* of the class type copies the prototype and runs it too.
quietly cd fixtures
.a = .oc.new
.a.x = 5
.b = .a.copy
.c = .b.copy
display "`.a.copies' `.b.copies' `.c.copies' `.c.x' `.a.srcx' `.c.srcx'"
display "[`.oncopy_src']"
.d = .oc.copy
display "`.d.copies' `.d.x'"
