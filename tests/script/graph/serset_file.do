* sersets through file handles: round trip, two in one file, the reverse byte order, form 1, refusals
set linesize 200
clear
set obs 3
generate double x = _n
generate str2 s = "a"
replace s = "bb" in 2
replace s = "c" in 3
format x %6.2f
serset create x s
file open fh using s.bin, write binary
file sersetwrite fh
file close fh
file open fh using s.bin, read binary
file sersetread fh
display r(N) " " r(k) " " r(id)
file close fh
local n : serset varnames
local f : serset format x
local t : serset type s
local lo : serset min x
local hi : serset max x
display "`n'|`f'|`t'|`lo'|`hi'"
assert serset(1,1) == 1 & serset(1,2) == 2 & serset(1,3) == 3
assert strserset(2,1) == "a" & strserset(2,2) == "bb" & strserset(2,3) == "c"
* two sersets one after the other in one file, behind other data
serset create s x
file open fh using two.bin, write binary
file write fh %4s "head"
serset 0
file sersetwrite fh
serset 2
file sersetwrite fh
file close fh
serset clear
file open fh using two.bin, read binary
file read fh %4s h
file sersetread fh
display r(N) " " r(k) " " r(id)
file sersetread fh
display r(N) " " r(k) " " r(id)
file close fh
local n : serset varnames
display "`n' " strserset(1,2)
serset 0
local n : serset varnames
display "`n' " serset(1,3)
* the reverse byte order: every multi-byte value reversed
file open fh using be.bin, write binary
file set fh byteorder hilo
file write fh %16s "sersetreadwrite" %1bu (2) %1bu (1) %4bs (2) %4bs (3) %1bu (255) %1bu (2)
file write fh %54s "x" %54s "s" %49s "%9.0g" %49s "%9s"
file write fh %8z (1) %8z (.) %8z (3) %8z (.)
file write fh %8z (1) %2s "a" %8z (2) %2s "bb" %8z (2.5) %2s "c"
file close fh
file open fh using be.bin, read binary
file sersetread fh
file close fh
local hi : serset max 1
assert serset(1,1) == 1 & serset(1,2) == 2 & serset(1,3) == 2.5 & "`hi'" == "3"
assert strserset(2,1) == "a" & strserset(2,2) == "bb" & strserset(2,3) == "c"
* form 1: no signature, formats in 12-byte slots
file open fh using f1.bin, write binary
file write fh %1bu (2) %4bs (1) %4bs (2) %1bu (254) %54s "y" %12s "%8.3f" %8z (-1.5) %8z (4)
file write fh %4z (-1.5) %4z (4)
file close fh
file open fh using f1.bin, read binary
file sersetread fh
display r(N) " " r(k)
file close fh
local f : serset format y
display "`f'"
assert serset(1,1) == -1.5 & serset(1,2) == 4
* a full name slot keeps 53 characters
file open fh using full.bin, write binary
file write fh %16s "sersetreadwrite" %1bu (2) %1bu (2) %4bs (1) %4bs (0) %1bu (255)
file write fh %54s "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
file write fh %49s "%9.0gxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" %8z (.) %8z (.)
file close fh
file open fh using full.bin, read binary
file sersetread fh
file close fh
local n : serset varnames
local f : serset format 1
display length("`n'") " " length("`f'")
* refusals: form bytes, counts and types of the header, records cut short
program craft
    args name form nv no type
    file open fh using `name', write binary replace
    file write fh %16s "sersetreadwrite" %1bu (`form')
    if `form' == 2 {
        file write fh %1bu (2) %4bs (`nv') %4bs (`no')
        if `nv' >= 1 & `nv' <= 100 {
            forvalues v = 1/`nv' {
                file write fh %1bu (`type')
            }
            forvalues v = 1/`nv' {
                file write fh %54s "v`v'"
            }
            forvalues v = 1/`nv' {
                file write fh %49s "%9.0g"
            }
            forvalues v = 1/`=2*`nv'' {
                file write fh %8z (`v')
            }
        }
    }
    file close fh
end
program readit
    args name
    file open fh using `name', read binary
    capture noisily file sersetread fh
    local rc = _rc
    file close fh
    display "rc " `rc'
end
craft bad.bin 3
readit bad.bin
craft bad.bin 0
readit bad.bin
craft bad.bin 2 101 1 255
readit bad.bin
craft bad.bin 2 1 -1 255
readit bad.bin
craft bad.bin 2 1 1 248
readit bad.bin
craft bad.bin 2 0 0
readit bad.bin
craft bad.bin 2 7 1 244
readit bad.bin
craft bad.bin 2 1 3 255
file open fh using bad.bin, write binary append
file write fh %8z (1)
file close fh
readit bad.bin
capture noisily local i : serset id
display _rc
* nothing is written without a current serset
file open fh using none.bin, write binary
file sersetwrite fh
file seek fh query
display r(loc)
file close fh
* a serset larger than the store's window goes out and comes back whole
clear
set obs 60000
generate double a = _n
generate str3 t = string(mod(_n, 997))
generate float b = -_n / 4
serset create a t b
file open fh using big.bin, write binary
file sersetwrite fh
file close fh
file open fh using big.bin, read binary
file sersetread fh
file close fh
serset use, clear
assert a == _n & t == string(mod(_n, 997)) & b == float(-_n / 4)
display _N
