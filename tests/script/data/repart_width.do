_repart width 101
showpoint
