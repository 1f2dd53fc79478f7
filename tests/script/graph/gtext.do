* graph text widths through the length macro function, in both sets
foreach t in "AB" "{c A:}x" "{c 0xD8}" "{c 256}" "" {
  local w : _length "`t'"
  display "`w'"
}
set charset mac
local w : _length "{c 0xD8}"
display "`w'"
set charset latin1
* jitter seeds: the same odd sequence at every start
local s1 = c(jitterseed)
local s2 = c(jitterseed)
display "`s1' `s2'"
