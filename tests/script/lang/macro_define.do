local a "a" "b"
display `"`a'"'
local q "
local q ""
display "[`q']"
global _x 1
macro define _x 1
display "`x'"
local i 4
local ++i
display "`i'"
local --i
display "`i'"
global ++j
local ++i x
display "`i'"
macro list nosuch
macro list _nosuch
local x = 1/3
display "`x'"
local y = "a" + "b"
display "`y'"
local z   spaced out   
display "[`z']"
local z
display "[`z']"
macro nosuch
