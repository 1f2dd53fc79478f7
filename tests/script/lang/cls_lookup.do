* Names inside a member program, and _cls blocks.
quietly cd fixtures
.g = 5
.x = 100
.gobj = .pt.new
.o = .d.new
.o.show
display "`.g' `.o.x' `.x'"
_cls {
  .blk = 3
  set logging on
}
display "`.blk' `.blk._loglevel'"
_cls set logging off
_cls {
  nosuchword
  .late = 1
}
display "[`.late']"
display "`.o.ref'"
