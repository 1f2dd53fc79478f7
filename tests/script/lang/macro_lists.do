local a a b a c b
local r : list uniq a
display "`r'"
local r : list dups a
display "`r'"
local m a "a" b
local r : list uniq m
display "`r'"
local x a b
local y b a
local r : list x == y
display "`r'"
local r : list x === y
display "`r'"
local aa a a
local r : list aa === x
display "`r'"
local z a b a
local w a
local r : list z - w
display "`r'"
local p a a b
local q a c
local r : list p & q
display "`r'"
local s b a c
local r : list x in s
display "`r'"
local r : list aa in x
display "`r'"
local r : list nosuch in x
display "`r'"
local u b "a c" A
local r : list sort u
display `"`r'"'
local v b c
local r : list x | v
display "`r'"
local r : list aa | w
display "`r'"
local r : list w | aa
display "`r'"
local k  one   `"two"'   "t w o"
local r : list clean k
display `"[`r']"'
local r : list retok k
display `"[`r']"'
local r : list sizeof k
display "`r'"
local r : list sizeof nosuch
display "`r'"
local r : list posof "c" in s
display "`r'"
local r : list posof "d" in s
display "`r'"
local r : list posof c in s
local r : list x ^ y
local r : list uniq a b
global g a d
local r : list x | global(g)
display "`r'"
