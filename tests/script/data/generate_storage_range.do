* A result a storage type cannot hold is stored as missing and counted with
* the missing values generated, on each of generate's paths: serial, with
* an if condition, by groups, and in parallel shares with and without a
* condition (the same counts at one and two processors).
set obs 8
generate x = _n * 30
generate byte b = x
generate int i = x * 200 if x > 60
generate long l = x * 1e7
generate float f = 1e39 in 1/2
sort b
by b: generate byte c = x
assert missing(b) == missing(c)
clear
quietly set obs 200000
generate x = _n
forvalues k = 1/2 {
    quietly set processors `=min(`k', c(processors_max))'
    generate byte b`k' = x
    generate int i`k' = x if mod(x, 2)
    generate long l`k' = x * 20000 if x > 100000
}
