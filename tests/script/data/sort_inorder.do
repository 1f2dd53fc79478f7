* Data already in the order asked for stay as they are, with the order
* recorded and no random numbers drawn; data with a single pair out of
* order (at the start, in the middle, at the end) are sorted. Ties, missing
* values last, string keys and stable sorts, at one processor and several.
clear
quietly set obs 30000
generate long id = _n
generate x = floor(_n / 7)
quietly replace x = . in 29990/30000
generate str3 t = string(floor(_n / 100), "%03.0f")
generate z = 1
foreach p in 1 8 {
    quietly set processors `=min(`p', c(processors_max))'
    set seed 12
    scalar u0 = runiform()
    set seed 12
    sort x
    scalar u1 = runiform()
    assert id == _n & "`: sortedby'" == "x" & u1 == u0
    sort t x, stable
    assert id == _n & "`: sortedby'" == "t x"
    sort z
    assert id == _n & "`: sortedby'" == "z"
    foreach k in 1 15000 29999 {
        generate double y = _n
        quietly replace y = `k' + 1.5 in `k'
        sort y
        assert y > y[_n - 1] if _n > 1
        assert id[`k'] == `k' + 1 & id[`k' + 1] == `k'
        drop y
        sort id
        assert id == _n
    }
}
