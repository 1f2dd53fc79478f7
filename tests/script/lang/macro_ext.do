local r : word count a "b c" d
display "`r'"
local r : word 4 of a b c
display "[`r']"
local r : word 2 of a `"b "c" d"' e
display `"[`r']"'
local r : word 0 of a
local r : regexs 1
local r : regexr "abcabc" "b" "X"
display "`r'"
local r : regexr "abcabc" "b" "X" -1
display "`r'"
local r : regexr "abcabc" "q" "X" -1
display "`r'"
local r : regexr "abcabc" "b" "X" 0
display "`r'"
local r : regexr "abc" "x*" "-" -1
display "`r'"
local r : regexr "abc" "(" "X"
local r : regexm "key=42;" "([a-z]+)=([0-9]+)"
display "`r'"
local r : regexs 2
display "`r'"
local r : regexs 0
display "`r'"
local r : regexs 3
local r : regexs 10
local r : regexr "ab" "a" "c"
local r : regexs 0
local t a ab a
local r : subinstr local t "a" "b", all word count(local c)
display "`r' / `c'"
local r : subinstr local t "a" "b", word count(local c)
display "`r' / `c'"
local r : subinstr local t "a" "xa", all
display "`r'"
local r : subinstr local t "" "b"
local r : dir "nosuch" files "*"
set obs 2
generate byte x = 1
generate x1 = 2
generate abcdefgh = 3
local r : permname x
display "`r'"
local r : permname abcdefgh, length(8)
display "`r'"
local r : permname y, length(7)
local r : type x
display "`r'"
local r : type nosuch
local r : type x y
local r : nosuchfn
local r : r(scalar)
local r : r( macros )
display "[`r']"
local r : piece 1 1 of "x"
local r : piece 2 10 of "abcdef ghijkl mnopqr"
display "`r'"
local r : piece 4 10 of "abcdef ghijkl mnopqr"
display "[`r']"
local r : piece 1 3 of "abcdefg hi", nobreak
display "`r'"
local r : length local t
display "`r'"
local r : copy local t
display "`r'"
local r : dirsep
display "`r'"
local r : tsnorm L2.D
display "`r'"
local r : all numeric scalars
version 8: local r : all numeric scalars
display "`: word count a "b c" d'"
local r : sysdir mydir
display "`r'"
local r : sysdir "my dir/"
display "`r'"
local r : display %5.2f 3.14159 "x"
display "[`r']"
local r : tempvar x
local r : environment
