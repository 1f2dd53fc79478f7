* replace writes beside the old file: the old data stay readable until
* postclose, and a post file with a temporary handle is closed with all its
* posts at the end of its program
postfile h x using f
post h (1)
postclose h
postfile h x using f, replace
post h (2)
use f, clear
assert _N == 1 & x == 1
postclose h
use f, clear
assert _N == 1 & x == 2
program define t
  tempname p
  postfile `p' x using f, replace
  post `p' (5)
  post `p' (6)
end
t
use f, clear
assert _N == 2 & x[1] == 5 & x[2] == 6
