* infile with a dictionary: input formats, implied decimals, blanks kept or
* trimmed, fixed-length records, observations over several lines, the end
* of the file inside an observation, and the dictionary's refusals.
infile using fixtures/fmt
assert _N == 2
assert x[1] == float(1.23) & y[1] == 45 & s[1] == "ab" & t[1] == "  ab     " & z[1] == .
assert x[2] == 1.5 & y[2] == 45 & s[2] == "" & z[2] == .
assert "`: variable label x'" == "amount"
clear
infile using fixtures/lrecl
assert _N == 3 & s[1] == "0123456789" & s[2] == "abcdefghij" & s[3] == "WXYZ"
clear
* End of file on line 2 of a 3-line observation: kept, with a note.
infile using fixtures/eof3
assert _rc == 0 & _N == 2 & a[2] == 4 & b[2] == . & c[2] == .
clear
* The second line of each observation is read and ignored; the last line
* has no line end and is still a record.
infile using fixtures/twoline
assert _N == 3 & a[2] == 2 & s[2] == "y z" & a[3] == 3 & s[3] == "w"
clear
capture noisily infile using fixtures/strlab
assert _rc == 614 & c(k) == 0
capture noisily infile using fixtures/nobrace
assert _rc == 612 & c(k) == 0
capture noisily infile using fixtures/wrong
assert _rc == 613
capture noisily infile using fixtures/fmt, nosuchoption
assert _rc == 198 & c(k) == 0
