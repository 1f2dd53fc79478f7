* serset queries, hit tests and the functions serset() and strserset()
set linesize 200
clear
display serset(1,1) "[" strserset(1,1) "]"
capture noisily local k : serset k
display _rc
set obs 3
generate double x = _n
generate str2 s = "a"
replace s = "bb" in 2
replace s = "c" in 3
serset create x s
local k : serset k
display "`k'"
local t : serset type 2
display "`t'"
local m : serset max x
display "`m'"
local N : serset N
local v : serset varnum s
local i : serset id foo bar
display "`N' `v' `i'"
capture noisily local n : serset N junk
display _rc
capture noisily local v : serset varnum nosuch
display _rc
capture noisily local v : serset min x y
display _rc
capture noisily local v : serset nokey
display _rc
* a refused query leaves the serset current
local i : serset id
display "`i'"
display serset(1,1) " " serset(0,1) " " serset(1,4) " " serset(1.4,1) " " serset(.,1) " " serset(2,1)
display "[" + strserset(2,2) + "][" + strserset(1,1) + "][" + strserset(2,0) + "]"
local h : serset onpoints 0 0 2 2 0 0 0 0
display "`h'"
local h : serset onpoints 0 0 2.5 2.5 0 0 0 0
display "`h'"
* hit tests on a = 0 1 2 3, b = 0 2 . 2, c = a + 1
clear
set obs 4
generate a = _n - 1
generate b = 2*(_n > 1)
replace b = . in 3
generate c = a + 1
serset create a b c, omitnothing
program hit
    args expect
    macro shift
    local got : serset `*'
    if "`got'" != "`expect'" {
        display as error "`*': `got', expected `expect'"
        exit 9
    }
end
* markers: an exact hit, a box edge on the marker, just short of it
hit 2 onpoints 0 1 1 2 0 0 0 0
hit 2 onpoints 0 1 1.5 2 1 0 0 0
hit 0 onpoints 0 1 1.5 2 0.99 0 0 0
hit 4 onpoints 0 1 3 2.5 0 1 0 0
* lines: on a segment; across the gap only when joined; past the end;
* steps changing b first or a first; no style
hit 1 onlines 0 1 0.5 1 0.1 1 0 0 0 1
hit 0 onlines 0 1 2 2 0.1 1 0 0 0 1
hit 1 onlines 0 1 2 2 0.1 1 1 0 0 1
hit 0 onlines 0 1 3.01 2 1 1 1 0 0 1
hit 1 onlines 0 1 0 1 0.1 1 0 0 0 2
hit 0 onlines 0 1 0 1 0.1 1 0 0 0 3
hit 1 onlines 0 1 0.5 0 0.1 1 0 0 0 3
hit 0 onlines 0 1 0.5 1 0.1 1 0 0 0 4
* the factor s scales a (of the data and of the point) before distances:
* (0.5, 0.4) is 0.27 off the first segment, 0.06 off it with s = 0.2
hit 0 onlines 0 1 0.5 0.4 0.4 1 0 0 0 1
hit 1 onlines 0 1 0.5 0.4 0.4 0.2 0 0 0 1
* logarithms: a = 0 becomes missing and breaks the first segment
hit 0 onlines 0 1 0.5 1 0.1 1 0 1 0 1
hit 1 onlines 0 1 2 2 0.1 1 1 1 0 1
* paired segments (a,b)-(c,b)
hit 4 onpclines 0 1 2 1 3.5 2.04 0.1 1 0 0
hit 0 onpclines 0 1 2 1 3.5 2.06 0.1 1 0 0
* areas under the curve: closed by the chord, or by the line a = base
hit 1 inarea 0 1 2 1.5 . 1 0 0
hit 0 inarea 0 1 2 1 . 1 0 0
hit 0 inarea 0 1 2 1.5 . 0 0 0
hit 0 inarea 0 1 0.5 1.5 . 1 0 0
hit 1 inarea 0 1 0.5 1.5 0 1 0 0
* bands between the curves a and c over b
hit 1 inrarea 0 2 1 1.5 1.5 1 0 0
hit 0 inrarea 0 2 1 1.5 0.5 1 0 0
hit 1 inpolyarea 0 1 2 1 1.5 1.5 1 0 0
hit 0 inpolyarea 0 1 2 1 1.5 0.5 0 0 0
* crossing curves: under the even-odd rule the band is inside on both sides of the crossing
clear
set obs 2
generate l = 2*(_n - 1)
generate r = 2 - l
generate y = _n - 1
serset create l r y
hit 1 inrarea 0 1 2 1 0.25 0 0 0
hit 0 inrarea 0 1 2 0.2 0.25 0 0 0
hit 1 inrarea 0 1 2 1 0.75 0 0 0
* one observation draws no line
serset create l r y in 1
hit 0 onlines 0 2 0 0 1 1 0 0 0 1
* refused arguments
foreach args in "onpoints 0 1 1 2 0 0 0" "onpoints 0 3 1 2 0 0 0 0" "onpoints 0 1 1 2 0 0 0 0 9" "onpoints 0 1 x 2 0 0 0 0" "inarea 0 1 1 1 .b 1 1.5 0" "onlines -1 1 0 0 1 1 0 0 0 1" {
    capture noisily local h : serset `args'
    display _rc
}
* serset() reads the store on one thread even where generate runs on several
quietly set processors `=min(4, c(processors_max))'
clear
set obs 200000
generate double x = _n
serset create x
generate double z = serset(1, 200001 - _n)
count if z != 200001 - _n
quietly set processors 1
