program t1, rclass
  return scalar a = 1
  return local m "hi"
end
t1
_return hold h1
display "[`r(m)']"
_return restore h1
display "[`r(m)'] `r(a)'"
_return restore nosuch
display "[`r(m)']"
_return hold h1
_return hold h1
* restore with hold keeps the set; it can be repeated
_return restore h1, hold
_return restore h1, hold
display "[`r(m)'] `r(a)'"
_return drop h1
_return restore h1
* ten slots; a dropped set frees its slot
forvalues i = 1/10 {
  _return hold k`i'
}
_return hold k11
_return drop k3
_return hold k11
_return drop _all
_return dir
* a set held under a temporary name goes with its program
program t2
  tempname h
  t1
  _return hold `h'
  t1
  _return hold keep
end
t2
_return dir
_return frob
