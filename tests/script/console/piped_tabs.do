* Tabs in a do-file piped in are blanks to the next column that is a
* multiple of eight, as do makes them: the same lines both ways. The
* lines are also in fixtures/tabs.do, run by do.
local t = "p	q"
display length("`t'") " [`t']"
	display "a	b" "|"
display length("x	y")
do fixtures/tabs.do
