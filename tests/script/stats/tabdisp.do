* tabdisp: the refusals, cell formats, totals and missing markers, the
* order of missing and empty values, panels of cell variables, and a
* three-variable table too wide for the line.
clear
quietly input str6 name a b c x y
"alpha" 1 1 1 10.5 3
"beta" 1 2 1 2.25 4
"" 2 1 2 . 5
"gamma" 2 2 2 7 .a
"delta" . 1 1 100 1
end
tabdisp a b c x, cellvar(y)
tabdisp a, cellvar(x) stubwidth(3)
tabdisp a, cellvar(x) csepwidth(11)
tabdisp a
tabdisp a, cellvar(x) format(%25.3q)
tabdisp a if x < 0, cellvar(x)
tabdisp a, cellvar(x y) totals
tabdisp a b, cellvar(x) totals
tabdisp a b, cellvar(x y) totals missing
tabdisp name, cellvar(x) totals
tabdisp a, cellvar(x) format(%25.3f)
tabdisp a, cellvar(x) format(%25.3f) cellwidth(8)
tabdisp a b, cellvar(x) by(c) concise
label variable c "the supercolumn variable with a label"
tabdisp a b c, cellvar(x y)
set linesize 40
tabdisp a b c, cellvar(x) cellwidth(20)
tabdisp a b c, cellvar(x) cellwidth(20) by(name y x a)
set linesize 80
tabdisp a, cellvar(x y x y x) cellwidth(20)
* headings are right-justified like the cells, centred only with center
tabdisp a b, cellvar(x) center
tabdisp a, cellvar(x y) center
clear
quietly input m v
1 1
. 2
.a 3
.z 4
end
tabdisp m, cellvar(v)
tabdisp m, cellvar(v) totals dotz
clear
quietly set obs 3001
quietly gen i = _n
tabdisp i, cellvar(i)
