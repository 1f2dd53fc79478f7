* drop in and keep in leave the same data as drop if and keep if on the
* same observations: order, the values of every storage type, the sort
* order and the count reported
set obs 9
generate long id = _n
generate str5 s = "s" + string(_n)
generate double d = _n / 7
generate byte b = mod(_n, 3)
sort id
tempfile base
quietly save `base'
foreach cmd in "drop in 2/4" "keep in 3/6" "drop in -2/l" "keep in f/f" "drop in 1/l" "keep in 1/l" "drop in 5" {
	gettoken verb range : cmd
	local range = substr("`range'", 4, .)
	use `base', clear
	if "`range'" == "-2/l" {
		local lo 8
		local hi 9
	}
	else if "`range'" == "f/f" {
		local lo 1
		local hi 1
	}
	else if "`range'" == "1/l" {
		local lo 1
		local hi 9
	}
	else {
		gettoken lo hi : range, parse("/")
		local hi = cond("`hi'" == "", `lo', real(substr("`hi'", 2, .)))
	}
	quietly `verb' if inrange(_n, `lo', `hi')
	quietly _datasignature
	local want `r(datasignature)'
	local ids
	forvalues j = 1/`=_N' {
		local ids `ids' `=id[`j']'`=s[`j']'
	}
	use `base', clear
	`cmd'
	assert "`: sortedby'" == "id"
	quietly _datasignature
	assert "`r(datasignature)'" == "`want'"
	forvalues j = 1/`=_N' {
		gettoken one ids : ids
		assert "`one'" == "`=id[`j']'`=s[`j']'"
		assert d[`j'] == id[`j'] / 7 & b[`j'] == mod(id[`j'], 3)
	}
	assert "`ids'" == ""
	display "`cmd': " _N " left"
}
