* types, formats, conversion by storage type; an existing file
postfile h a str20 s byte b int(x y) using f
post h (1) ("abc") (200) (.a) (3.7)
postclose h
use f
display _N " " a[1] " " s[1] " " b[1] " " x[1] " " y[1]
local fs : format s
local fx : format x
local fa : format a
display "`fs' `fx' `fa'"
postfile h a using f
* closed without posts: a readable file with no observations
postfile e a b using empty, double
postclose e
use empty, clear
display _N " " c(k)
local t : type b
display "`t'"
* held observations reach the file at a full block or at postclose
postfile h a using blk, every(2)
post h (1)
post h (2)
post h (3)
use blk, clear
display _N
postclose h
use blk, clear
display _N " " a[3]
* a post file left open is flushed by discard
clear
postfile g v using g
post g (5)
discard
use g, clear
display _N " " v[1]
postutil d g
