* filefilter: Windows line ends to Unix ones, the backslash codes and
* their refusals, names that denote one file, haver.
filefilter fixtures/crlf.txt out.txt, from(\W) to(\U)
assert r(occurrences) == 2 & r(bytes_from) == 2 & r(bytes_to) == 1
file open f using out.txt, read binary
file read f %5s s
assert "`s'" == "a" + char(10) + "b" + char(10) + "c"
file close f
capture noisily filefilter fixtures/crlf.txt out.txt, from(\W) to(\U)
assert _rc == 602
* Decimal and hexadecimal codes, \BS and \Q; an empty to() deletes.
filefilter out.txt out2.txt, from(\065d\n) to(\BS\BS\Q)
assert r(occurrences) == 0
filefilter fixtures/crlf.txt out2.txt, from(\097d\013d) to(\BS\Q) replace
assert r(occurrences) == 1 & r(bytes_from) == 2 & r(bytes_to) == 2
filefilter out2.txt out3.txt, from(\5Ch) to()
assert r(occurrences) == 1 & r(bytes_to) == 0
* Refusals come before any file is touched.
capture noisily filefilter fixtures/crlf.txt out.txt, from(\256d) to(\U) replace
assert _rc == 198
capture noisily filefilter fixtures/crlf.txt out.txt, from(\4ah) to(\U) replace
assert _rc == 198
capture noisily filefilter fixtures/crlf.txt out.txt, from(\B) to(\U) replace
assert _rc == 198
capture noisily filefilter fixtures/crlf.txt out.txt, from(\x) to(\U) replace
assert _rc == 198
file open f using out.txt, read binary
file read f %5s s
assert "`s'" == "a" + char(10) + "b" + char(10) + "c"
file close f
capture noisily filefilter fixtures/crlf.txt fixtures/crlf.txt, from(\W) to(\U) replace
assert _rc == 602
capture noisily filefilter fixtures/crlf.txt ./fixtures/crlf.txt, from(\W) to(\U) replace
assert _rc == 602
capture noisily filefilter fixtures/nosuch.txt out4.txt, from(a) to(b)
assert _rc == 601
filefilter fixtures/crlf.txt out4.txt, from("") to(\U)
assert r(occurrences) == 0
capture noisily haver anything at all
assert _rc == 198
