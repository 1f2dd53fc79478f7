* graph7: twoway and box graphs on the legacy page, their results, the
* recall of the last graph, option errors and saving()
clear
input y x y2 g
2 1 3 1
4 2 5 1
3 3 0 2
5 4 6 2
1 5 2 2
end
* the twoway graph's range and its map onto the plot region (rows
* 1055-19771, columns 5425-30945 of the legacy page)
graph7 y x
assert r(ymin) == 1 & r(ymax) == 5 & r(xmin) == 1 & r(xmax) == 5
assert r(ay) == -4679 & r(by) == 24450 & r(ax) == 6380 & r(bx) == -955
assert "$S_G1" == "0,0,22376,32000,923,444,0" & "`r(gbox)'" == "$S_G1"
assert "$S_G2" == "1055,5425,19771,30945,923,444,0"
* graph7 alone draws the last graph again and shows it in the review
return clear
graph7
assert r(ay) == -4679 & r(bx) == -955
#review 2
* option errors
capture noisily graph7 y x, xsize(30)
assert _rc == 198
capture noisily graph7 y2 x, ylog
assert _rc == 411
capture noisily graph7 y y2 x, connect(||)
assert _rc == 0
capture noisily graph7 y y2 x, connect(.||)
assert _rc == 198
capture noisily graph7 y x, pen(12x)
assert _rc == 198
capture noisily graph7 y x, key1(p(12))
assert _rc == 198
capture noisily graph7 y x, xscale(0)
assert _rc == 198
capture noisily graph7 y x, trim(0)
assert _rc == 198
capture noisily graph7 y1 x
assert _rc == 111
* ranges: given labels widen the range; rescale and rscale() give the
* last variable (drawn last) its own range
graph7 y x, ylabel(0,10,20)
assert r(ymin) == 0 & r(ymax) == 20
graph7 y2 y x, rescale
assert r(ymin) == 1 & r(ymax) == 5
graph7 y y2 x, rscale(0,100)
assert r(ymin) == 0 & r(ymax) == 100
graph7 y y2 x
assert r(ymin) == 0 & r(ymax) == 6
* a bounding box: seven numbers within the page
graph7 y x, bbox(0,0,23063,32000,923,444,0)
assert "$S_G1" == "0,0,22376,32000,923,444,0"
capture noisily graph7 y x, bbox(0,0,23063,32000,923,444,2)
assert _rc == 198
capture noisily graph7 y x, bbox(-1,0,23063,32000,923,444,0)
assert _rc == 198
capture noisily graph7 y x, bbox(0,0,23063,32000,923,444)
assert _rc == 198
* saving(): written while drawing, refused under by; a graph that fails
* leaves no new file, and the file it would have replaced as it was
graph7 y x, saving(g)
hexdump g.gph, from(0) to(4)
quietly checksum g.gph
local before = r(checksum)
capture noisily graph7 y x, saving(g)
assert _rc == 602
capture noisily graph7 y2 x, ylog saving(g, replace)
assert _rc == 411
quietly checksum g.gph
assert r(checksum) == `before'
capture noisily graph7 y2 x, ylog saving(h)
assert _rc == 411
capture confirm file h.gph
assert _rc == 601
version 7
sort g
capture noisily by g: graph y x, saving(s)
assert _rc == 190
capture confirm file s.gph
assert _rc == 601
* a log axis over nonpositive values leaves no graph open: gph refuses
program define nogph
    version 7
    capture graph7 y2 x, ylog
    capture gph pen 1
    assert _rc == 801
end
nogph
* a program's graph7 draws into the gph graph of its caller, which stays
* open after the called program ends
program define drawinner
    version 7
    graph7 y x
end
program define drawouter
    version 7
    gph open
    drawinner
    gph line 100 100 2000 2000
    gph close
end
drawouter
* the box graph's range and map; a by-group with a single value has no box
clear
set obs 8
gen v = _n
graph7 v, box
assert r(ymin) == 1 & r(ymax) == 8
assert reldif(r(ay), -2792.2857) < 1e-7 & reldif(r(by), 23753.286) < 1e-7
gen g = cond(_n == 1, 1, 2)
graph7 v, box by(g)
assert r(ymin) == 1 & r(ymax) == 8
gen c = 5
graph7 c, box
assert r(ymin) == 5 & r(ymax) == 11
* a constant variable's range is widened by 1 on each side
graph7 c v, twoway
assert r(ymin) == 4 & r(ymax) == 6
replace v = .
capture noisily graph7 v, box
assert _rc == 2000
