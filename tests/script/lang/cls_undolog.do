* _undoLOG takes back the change log of an object: the record of the undo
* itself when it was logged, then one entry, or a whole <BeginCmd> ...
* <EndCmd> group.
quietly cd fixtures
.l = .lg.new
_cls set logging on
.l.x = 1
.l.x = 2
.l.x = 3
display "`.l.__LOG.arrnels' [`.l.__LOG[3]']"
.l._undoLOG
display "`.l.__LOG.arrnels' [`.l.__LOG[2]']"
_cls set logging off
.l.__LOG[3] = "<BeginCmd> grp"
.l.__LOG[4] = ".y = 1"
.l.__LOG[5] = "<EndCmd>"
.l._undoLOG
display "`.l.__LOG.arrnels' [`.l.__LOG[2]']"
.l._undoLOG
display "`.l.__LOG.arrnels' [`.l.__LOG[1]']"
.p = .pt.new
.p._undoLOG
.l._undoLOG
.l._undoLOG
display "`.l.__LOG.arrnels'"
