error 2000
error 5101
error 111
