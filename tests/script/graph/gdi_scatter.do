* gdi serset subcommands: their checks, formats and label objects
clear
quietly set obs 3
gen y = _n
gen x = 10 * _n
gen str3 s = "a" + string(_n)
quietly serset create y x s
local id = r(id)
gdi init 6 4 255 255 255
gdi scatter `id' 2 1
gdi scatterl `id' 2 1
gdi scatterv `id' 2 1 3
gdi scattervalue `id' 2 1 1 %9.2f
cap noi gdi scattervalue `id' 2 1 3 %9.2f
display _rc
cap noi gdi scattervalue `id' 2 1 1 9.2f
display _rc
cap noi gdi scattervalue `id' 2 1 1 %9.2f more
display _rc
foreach c in "99 1 2" "`id' 0 1" "`id' 1 4" "`id' 1" "`id' 1 2 3" {
  cap noi gdi scatter `c'
  display "`c': " _rc
}
cap noi gdi scatterweight `id' 2 1 1 .
display _rc
gdi scatterweight `id' 2 1 1 0.5
cap noi gdi scatterlabel `id' 2 1 1
display _rc
cap noi gdi scatterlabel `id' 2 1 1 __key(ffffff)
display _rc
cap noi gdi pointcloud `id' 1 2 0 0 1 1
display _rc
cap noi gdi pointcloud `id' 1 3 0 0 1 1
display _rc
gdi end
