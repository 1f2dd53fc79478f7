* forvalues refuses a range it could never walk: a bound past the largest
* number is missing, and a step lost in the rounding of the start would
* leave the loop where it began
program define walk
    forvalues i = `0' {
        display "`i'"
    }
end
capture noisily walk 1e308/1e308
assert _rc == 198
capture noisily walk 1 1e308 to 2
assert _rc == 198
capture noisily walk 8e307/8e307
assert _rc == 198
capture noisily walk -8e307(1)-8e307
assert _rc == 198
capture noisily walk 1e20(1)1e21
assert _rc == 198
capture noisily walk 8e307(1e307)9e307
assert _rc == 198
* ranges that move are walked as before
walk 3(-1)2
program define passes
    local n 0
    forvalues i = `0' {
        local ++n
    }
    display `n'
end
passes 1e20(1e5)1.00000000000002e20
passes -8e307(1e307)-5e307
