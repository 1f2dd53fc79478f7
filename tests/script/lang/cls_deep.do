* A chain of 6000 arrays, each holding the one made before it: deeper than
* a copy may go, so copying or cloning it is refused as a whole; freeing it
* releases every link.
.x = {}
.y = {}
forvalues i = 1/6000 {
    .y.ref = {}
    .y[1] = .x.ref
    .x.ref = .y.ref
}
display "`.x[1][1][1].arrnels'"
.z = .x.copy
display "[`.z.isa']"
.w = .x._clone
_cls free x y
debug class, summary
display r(N)
