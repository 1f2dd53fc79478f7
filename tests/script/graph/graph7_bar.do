* graph7 bar: heights are sums (or means) of the variables per group; the
* range starts at 0 unless yscale() says otherwise; stacked bars widen it by
* the running totals of each sign
clear
input a b
3 -2
end
graph7 a b, bar stack
assert r(ymin) == -2 & r(ymax) == 3 & r(xmin) == 0 & r(xmax) == 1
graph7 a b, bar
assert r(ymin) == -2 & r(ymax) == 3
* the map of the plot region: ax its width, bx its left edge
assert r(ax) == 32000 - r(bx) & r(bx) > 0
clear
input a b g w
1 2 1 1
2 3 1 3
3 4 2 1
end
sort g
graph7 a b, bar by(g) total
assert r(ymin) == 0 & r(ymax) == 9
graph7 a b, bar by(g) stack
assert r(ymin) == 0 & r(ymax) == 8
graph7 a b, bar by(g) means
assert r(ymin) == 0 & r(ymax) == 4
graph7 a b [aw=w], bar by(g) means
assert r(ymax) == 4 & reldif(r(ymin), 0) == 0
graph7 a b [fw=w], bar
assert r(ymax) == 15
graph7 a b, bar yscale(-1,2)
assert r(ymin) == -1 & r(ymax) == 9
graph7 a b, bar yscale(3,20) means stack
assert r(ymin) == 2 & r(ymax) == 20
* errors
capture noisily graph7 a b a b a b a, bar
assert _rc == 103
capture noisily graph7 a b, bar shading(5)
assert _rc == 198
capture noisily graph7 a b, bar gap(11)
assert _rc == 198
capture noisily graph7 a b, bar ylog
assert _rc == 198
capture noisily graph7 a, bar by(a) yscale(1)
assert _rc == 198
