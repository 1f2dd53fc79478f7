* Local and global macros, both directions
kova: tv_local("x", "abc")
display "`x'"
kova: tv_global("gx", "g1")
display "$gx"
kova: tv_global("_x")
kova: tv_local("x", ""); strlen(tv_local("x"))
display "[`x']"
* Local names: 31 characters work, 32 are refused (put) or read as empty
kova: tv_local("abcdefghijabcdefghijabcdefghijA", "ok"); tv_local("abcdefghijabcdefghijabcdefghijA")
kova: strlen(tv_local("abcdefghijabcdefghijabcdefghijAB"))
kova: tv_local("abcdefghijabcdefghijabcdefghijAB", "no")
kova: tv_local("a-b", "no")
* Designators: bad syntax shows the name check's message for the text
kova: tv_global("r()")
kova: tv_global("e( cmd)")
kova: tv_global("q(x)")
kova: tv_global("   ")
kova: tv_global("e(sample)")
* Stored results: s() writable, c() and e(b) not; only macros are read
kova: tv_global(" s(x) ", "sv"); tv_global("s(x)")
kova: tv_global("c(x)", "v")
kova: tv_global("e(b)", "v")
kova: strlen(tv_global("e(b)"))
kova: tv_global("r(N)", "m"); tv_global(" r(N)  ")
kova: tv_numscalar("r(N)", 5); strlen(tv_global("r(N)"))
display r(N)
kova: tv_global("e(cmd)", "mine"); tv_global(" e(cmd) ")
local os "`c(os)'"
kova: tv_global("c(os)") == tv_local("os"), strlen(tv_global("c(maxvar)"))
* Characteristics: exact variable names, blanks allowed, empty text deletes
set obs 1
generate xyz = 1
kova: tv_global("xyz[note1]", "hello")
display "`xyz[note1]'"
kova: tv_global(" xyz [ note1 ] ")
kova: tv_global("xy[note1]")
kova: tv_global("xyz[note1] x")
kova: tv_global("_dta[note1]", "d"); tv_global("_dta[note1]")
kova: tv_global("_dta[note1]", ""); strlen(tv_global("_dta[note1]"))
display "[`_dta[note1]']"
* Argument checks in order
kova: tv_global(1, 2)
kova: tv_global("x", 1)
kova: tv_global("x", ("a", "b"))
kova: tv_local(("a", "b"))
kova: tv_local("x", 1)
