program define rec
rec
end
rec
program define showargs
display `"[`0'] [`1'] [`2']"'
local inner "x"
end
showargs a "b c"
display "[`inner']"
program define loop
forvalues i = 1/3 {
if `i' == 2 continue
display "pass `i'"
}
local j 0
while `j' < 10 {
local j = `j' + 1
if `j' > 2 continue, break
display "j `j'"
}
foreach x in a b {
display "`x'"
}
end
loop
program define bad
display "before"
nosuch
display "after"
end
bad
program define inc
include fixtures/inc
display "`shared'"
end
inc
do fixtures/inc
display "[`shared']"
program define dof
do fixtures/f
end
quietly dof
