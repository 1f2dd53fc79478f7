* Free-format infile: line structure ignored, comma mode, quotes, end of
* file inside an observation, in ranges, variable-wise reading, refusals.
infile a b c using fixtures/lines
assert _N == 2 & a[1] == 1 & b[1] == 2 & c[1] == 3 & a[2] == 4 & b[2] == 5 & c[2] == 6
clear
* Comma mode: an empty field is missing, a comma at the line end gives a
* missing last field, an empty line gives one missing field.
infile a b c using fixtures/commas
assert _N == 3
assert a[1] == 1 & b[1] == . & c[1] == 3
assert a[2] == 7 & b[2] == 8 & c[2] == .
assert a[3] == . & b[3] == 9 & c[3] == 10
clear
infile a b c using fixtures/short
assert _N == 2 & a[2] == 4 & b[2] == . & c[2] == .
clear
infile a b using fixtures/byvar, byvariable(3)
assert _N == 3 & a[1] == 1 & a[2] == 2 & a[3] == . & b[1] == 4 & b[2] == 5 & b[3] == 6
clear
infile a using fixtures/empty
assert c(k) == 0 & _N == 0
* Quotes keep blanks and commas; a quoted number is a label text.
infile str10 s n m using fixtures/quoted
assert s[1] == "a b, c" & s[2] == "x y" & n[1] == 12 & n[2] == 5 & m[1] == . & m[2] == .
clear
infile str10 s n m using fixtures/quoted, automatic
assert m[1] == 1 & m[2] == 2
assert "`: label m 1'" == "12" & "`: label m 2'" == "yes"
clear
infile a b c in 3/5 using fixtures/six
assert _N == 3 & a[1] == 7 & c[3] == 15
clear
infile a b c if a > 5 using fixtures/six
assert _N == 4 & a[1] == 7
clear
infile a _skip(1) c using fixtures/six
assert c(k) == 2 & c[1] == 3
capture noisily infile a using fixtures/six
assert _rc == 18 & c(k) == 2
clear
capture noisily infile a using fixtures/nosuch
assert _rc == 601 & c(k) == 0
capture noisily infile a b using fixtures/byvar, byvariable(0)
assert _rc == 198
clear
capture noisily infile a b if a > 1 using fixtures/byvar, byvariable(3)
assert _rc == 101
* A long field is cut with one note and reading goes on; a brace text in
* the cannot-be-read note is shown as it stands.
clear
infile a str244 s b using fixtures/long
assert a[1] == . & length(s[1]) == 244 & b[1] == 7
* A byte of value 255 is an ordinary character.
clear
infile str5 s n using fixtures/b255
assert s == "x" + char(255) + "y" & n == 3
