* insheet of more observations than the data area holds says that the data
* do not fit and how much memory they need: 100,000 observations of a long
* and a float take 8 bytes each, with 8 bytes of observation map, so 16 *
* 100,000 + 16 bytes (1.526M); 1562k is too little and 1563k enough.
quietly set memory 16m
set obs 100000
generate long id = _n
generate float x = _n / 4
outsheet using big.csv, comma
clear
quietly set memory 1m
insheet using big.csv, comma
describe, short
quietly set memory 1562k
capture insheet using big.csv, comma
display _rc
quietly set memory 1563k
insheet using big.csv, comma
assert x == id / 4
