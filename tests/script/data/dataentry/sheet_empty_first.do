* outsheet of lines whose first cell is an empty string: at the start of the
* file and at the start of a later block of lines, with and without quotes,
* at 1 and 8 processors; a block that the if leaves empty writes nothing.
clear
set obs 3
generate str5 s = cond(_n == 1, "", "b" + string(_n))
generate x = _n
outsheet s x using e.csv, noquote nonames comma replace
type e.csv
outsheet s x using e.csv, nonames comma replace
type e.csv
clear
quietly set obs 9000
generate str5 s = cond(mod(_n, 4096) == 1, "", "c" + string(_n))
generate long x = _n
foreach p in 1 8 {
  quietly set processors `=min(`p', c(processors_max))'
  outsheet s x using big`p'.csv, noquote nonames comma replace
  outsheet s x using part`p'.csv if x > 4096, noquote nonames comma replace
}
foreach f in big1 big8 part1 part8 {
  preserve
  insheet using `f'.csv, comma clear
  assert _N == cond(substr("`f'", 1, 1) == "b", 9000, 9000 - 4096)
  assert v1 == cond(mod(v2, 4096) == 1, "", "c" + string(v2))
  assert v2 == _n + cond(substr("`f'", 1, 1) == "b", 0, 4096)
  restore
}
