* Extended missing values keep their letter when a class value is expanded.
quietly cd fixtures
.p = .pt.new
.p.x = (.b)
display "[`.p.x']"
display "[`.p.getx']"
.p.x = (.z)
display "[`.p.x'] [`.p.getx']"
.p.x = (.)
display "[`.p.x'] [`.p.getx']"
.d = (.a)
display "[`.d']"
scalar s = .c
.e = s
display "[`.e']"
local m `.e'
assert `m' == .c
