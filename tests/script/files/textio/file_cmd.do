* The file command: handles, text and binary writes and reads, seeking,
* byte order, line-end statuses and the closing of temporary handles.
capture noisily file open fh using t.txt
assert _rc == 198
file open fh using t.txt, write replace
capture noisily file open fh using t.txt, write replace
assert _rc == 110
file write fh "0123456789"
file seek fh query
assert r(loc) == 10
capture noisily file set fh byteorder hilo
assert _rc == 109
capture noisily file read fh x
assert _rc == 198
file close fh
file open fh using t.txt, read
capture noisily file write fh "x"
assert _rc == 198
file read fh line
assert "`line'" == "0123456789" & r(status) == "none" & r(eof) == 0
file read fh line
assert "`line'" == "" & r(status) == "eof" & r(eof) == 1
file close fh
capture noisily file close fh
assert _rc == 111
* Line ends: CR LF, CR, LF and none, then the end.
file open fh using fixtures/ends.txt, read text
local want "a win b mac c unix d none"
forvalues i = 1/4 {
    file read fh line
    gettoken l want : want
    gettoken s want : want
    assert "`line'" == "`l'" & r(status) == "`s'" & r(eof) == 0
}
file read fh line
assert r(status) == "eof" & r(eof) == 1
file close fh
* Text directives.
file open w using w.txt, write replace
file write w "ab" _col(5) "x" _tab _char(65) _dup(3) "z" _skip(2) (3.5) %10.0g (3.5) "|" %~6s ("ab") "|" %-6s ("ab") "|" _n(2) _dup(2) _col(3) "y" _n
file close w
file open w using w.txt, read
file read w l
assert `"`l'"' == "ab  x" + char(9) + "Azzz  3.5       3.5|  ab  |ab    |"
file read w l
assert `"`l'"' == "" & r(status) == "unix"
file read w l
assert `"`l'"' == "  yy"
file close w
* Binary fields and byte orders.
file open b using b.bin, write binary replace
file write b %2bu (-5) %2bu (70000) %1b (.) %1bs (200) %8z (0.1) %4z (1.5)
file set b byteorder hilo
file write b %8z (0.1) %4z (-2.25) %2b (.a) %4bs (-7) %5s "abcdefg" %5s "ab"
file close b
file open b using b.bin, read binary
file read b %2bu u1 %2bu u2 %1b m %1bs s %8z d %4z f
assert u1 == 0 & u2 == 65535 & m == . & s == 127 & d == 0.1 & f == 1.5
file set b byteorder 1
file read b %8z d %4z f %2b ma %4bs l %5s s1 %5s s2
assert d == 0.1 & f == -2.25 & ma == .a & l == -7 & "`s1'" == "abcde" & "`s2'" == "ab" & r(eof) == 0
file read b %4b q
assert q == . & r(eof) == 1
file close b
* Seeking.
file open e using empty.txt, write replace
file seek e 0
assert r(loc) == 0
capture noisily file seek e 1
assert _rc == 651
capture noisily file seek e -1
assert _rc == 198
file close e
file open a using t.txt, write append
capture noisily file seek a query
assert _rc == 651
file close a
* A read-write handle writes where the reading stopped.
file open rw using fixtures/rw.txt, read write
file seek rw tof
file read rw line
assert "`line'" == "line1"
file write rw "X"
file seek rw tof
file read rw line
file read rw line
assert "`line'" == "Xine2"
file seek rw eof
assert r(loc) == 12
file close rw
* Query and closing all.
file open q1 using t.txt, read
file open q2 using w.txt, write replace
file query
assert r(N) == 2
capture noisily file close _all now
assert _rc == 198
file close _all
file query
assert r(N) == 0
* A temporary handle closes when its program ends; an ordinary one stays.
program define opentwo
    tempname h
    file open `h' using x1.txt, write replace
    file write `h' "kept"
    file open keep using x2.txt, write replace
end
opentwo
file query
assert r(N) == 1
file close keep
file open x using x1.txt, read
file read x line
assert "`line'" == "kept"
file close x
capture noisily file open bad using nosuch.txt, read
assert _rc == 601
file query
assert r(N) == 0
capture noisily file open _all using t.txt, read
assert _rc == 198
* Class values through a handle; a name that does not resolve is 4012.
.cn = 5.5
.cs = "hi"
file open c using cw.txt, write replace
file classwrite c .cn
file write c " "
file classwrite c .cs
capture file classwrite c .nosuch
assert _rc == 4012
file close c
file open c using cw.txt, read
file read c line
assert "`line'" == "5.5 hi"
file close c
