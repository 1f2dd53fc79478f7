* style lists: populate, clear and stylefile
set linesize 200
program style
    args file seq label
    file open st using `file', write text replace
    file write st "* a style file" _n
    if "`seq'" != "" & "`seq'" != "-" {
        file write st "sequence `seq'" _n
    }
    if `"`label'"' != "" {
        file write st `"label "`label'""' _n
    }
    file write st "color 0 0 128" _n
    file close st
end
mkdir pers
mkdir plus
sysdir set PERSONAL pers
sysdir set PLUS plus
style pers/color-navy.style 5 "Navy blue"
style plus/color-navy.style 1 "Other navy"
stypop populate O color
display "`.O.color.arrnels' `.O.color[1]' [`.O_LABEL.color[1]']"
* an object that holds the list already is left alone; clear removes both
style pers/color-teal.style 2
stypop pop O color
display "`.O.color.arrnels'"
stypop clear O
stypop populate O color
display "`.O.color[1]' `.O.color[2]' `.O_LABEL.color[1]'"
* p#x stands for p1x ... p15x from its sequence on; p3x of its own is ignored;
* without sequence a style sorts last, equal orders by name
mkdir pers/style
style pers/style/color-p#x.style 10
style pers/color-p3x.style 1
style pers/color-zed.style -
style pers/color-abc.style 2 "First two"
stypop populate P color
display "`.P.color.arrnels'"
forvalues i = 1/19 {
    local names `names' `.P.color[`i']'
    local labels `labels' `.P_LABEL.color[`i']'
}
display "`names'"
display "`labels'"
* a generated name longer than 32 characters is left out; orders stop at
* the largest long instead of wrapping
style pers/color-p#abcdefghijklmnopqrstuvwxyz1234.style
stypop populate Q color
display "`.Q.color.arrnels' `.Q.color[19]' `.Q.color[28]' `.Q.color[29]'"
* a long object name gives a label object of 26 characters and _LABEL
stypop populate abcdefghijklmnopqrstuvwxyz1234 color
display "`.abcdefghijklmnopqrstuvwxyz_LABEL.color[1]'"
* another extension
style pers/color-one.tint 3
stypop populate T color .tint
display "`.T.color.arrnels' `.T.color[1]'"
* locating a style's file
mkdir base
sysdir set BASE base
style base/color-basic.style
stypop stylefile color basic
display r(exists) " " r(updateable) " " "`r(filename)'"
stypop stylefile color navy
display r(exists) " " r(updateable) " " "`r(filename)'"
stypop stylefile color p#x
display r(exists) " " r(updateable) " " "`r(filename)'"
stypop stylefile color none
display r(exists) " " r(updateable) " " "`r(filename)'"
* refusals
capture noisily stypop foo
display _rc
capture noisily stypop
display _rc
capture noisily stypop populate O
display _rc
capture noisily stypop populate O color .style extra
display _rc
capture noisily stypop clear abcdefghijklmnopqrstuvwxyz1234567
display _rc
