* A sort order whose key is a temporary variable ends with it when the
* program that made it ends: the keys before it stay, the order by it goes,
* and by no longer takes the data as sorted.
program define tsort
  args first
  tempvar t
  generate `t' = -_n
  sort `first' `t'
end
set obs 5
generate z = 1
generate w = 6 - _n
tsort
local s : sortedby
assert "`s'" == ""
by w: assert w == 6 - _n
tsort z
local s : sortedby
assert "`s'" == "z"
sort w z
drop z
local s : sortedby
assert "`s'" == "w"
