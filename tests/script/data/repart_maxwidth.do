_repart width 60000
showpoint
