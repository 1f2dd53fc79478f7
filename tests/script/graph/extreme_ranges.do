* Ranges too narrow for a scale's slope (subnormal numbers; one value of
* 8e307, whose widened range rounds back to a point) are drawn in the middle
* of their axis, not taken off the page or past the text plot's grid
clear
set obs 5
gen x = _n
gen double tiny = 1e-320 * _n
gen double big = 8e307
quietly plot x tiny
quietly plot tiny x, encode
quietly graph7 big x in 1, jitter(30)
quietly graph7 big, hist
quietly graph7 big, box
assert r(ymin) == 8e307
plot big x, lines(13) columns(40)
