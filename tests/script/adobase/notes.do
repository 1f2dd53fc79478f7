* notes: each addition is note n+1 with note0 = n+1; drop in keeps note0 and
* the other numbers; drop without in removes every note and note0
exuse orchards, clear
notes: first
notes _dta : second: with a colon
notes pri: paid "at the gate"
local n : char _dta[note0]
local t2 : char _dta[note2]
local p1 : char price[note1]
assert "`n'" == "2" & `"`t2'"' == "second: with a colon"
assert `"`p1'"' == `"paid "at the gate""' & "`: char price[note0]'" == "1"
* a note0 left by an earlier session counts: the next note is 4
char area[note0] 3
char area[note3] third
notes area: fourth
assert "`: char area[note0]'" == "4" & "`: char area[note4]'" == "fourth"
notes drop area in 3
assert "`: char area[note0]'" == "4" & "`: char area[note3]'" == ""
notes area: fifth
assert "`: char area[note5]'" == "fifth"
notes area
notes
notes drop _dta
char list _dta[]
* a variable named drop is an owner; drop alone is the command
gen drop = 1
notes drop: kept
assert "`: char drop[note1]'" == "kept"
notes drop drop in 1/2
assert "`: char drop[note0]'" == "1" & "`: char drop[note1]'" == ""
* unknown owners, and nothing to note
foreach c in "notes nosuch: x" "notes drop nosuch" "notes nosuch" {
  capture noisily `c'
  di _rc
}
foreach c in "notes price:" "notes drop _dta in 0" {
  capture noisily `c'
  di _rc
}
assert "`: char price[note0]'" == "1"
