_repart width
showpoint
_repart size 5
showpoint
_repart width 300 400
showpoint
memory now
showpoint
_repar width 300
showpoint
capture _repart width 60001
showpoint
capture _repart width 2
showpoint
capture _repart obs 0
showpoint
capture _repart width -208
showpoint
capture _repart obs 4294967396
showpoint
