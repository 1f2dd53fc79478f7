* A name that cannot be read as a file (a folder here) is a read error
* (692) of every text reader, never an empty file read without fault; the
* data in memory stay as they were.
set obs 2
generate x = _n
mkdir folder.raw
mkdir folder.dct
mkdir folder.txt
capture infile y using folder.raw, clear
assert _rc == 692 & _N == 2 & x[2] == 2
capture infile y using folder.raw, byvariable(2) clear
assert _rc == 692 & _N == 2 & x[2] == 2
capture infix y 1-2 using folder.raw, clear
assert _rc == 692 & _N == 2 & x[2] == 2
capture infile using folder.dct, clear
assert _rc == 692 & _N == 2 & x[2] == 2
capture infix using folder.dct, clear
assert _rc == 692 & _N == 2 & x[2] == 2
* A dictionary whose data file is a folder.
file open fh using named.dct, write
file write fh "infile dictionary using folder {" _n "y" _n "}" _n
file close fh
capture infile using named, clear
assert _rc == 692 & _N == 2 & x[2] == 2
capture type folder.txt
assert _rc == 692
capture type folder.txt, tmcl
assert _rc == 692
capture hexdump folder.txt
assert _rc == 692
