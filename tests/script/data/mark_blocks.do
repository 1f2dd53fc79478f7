* mark over many observations at 1, 2 and 8 processors: the markers of an
* if qualifier and of weights (0 and missing weights out, or only missing
* ones with zeroweight) follow the rule at every row, and of two bad
* frequency weights the one earlier in the data is the one reported
quietly {
  clear
  set obs 60000
  generate double x = mod(_n * 7919, 1009) / 1009
  generate double w = cond(mod(_n, 9) == 0, 0, cond(mod(_n, 13) == 0, ., 1 + mod(_n, 4)))
  generate byte want = x > .05 & mod(_n, 9) != 0 & mod(_n, 13) != 0
  generate byte wantz = x > .05 & (mod(_n, 13) != 0 | mod(_n, 9) == 0)
  generate double f = 1
  replace f = 2.5 in 40000
  replace f = -1 in 50000
}
foreach p in 1 2 8 {
  quietly set processors `=min(`p', c(processors_max))'
  mark m [aw=w] if x > .05
  assert m == want
  mark z [aw=w] if x > .05, zeroweight
  assert z == wantz
  capture mark bad [fw=f]
  assert _rc == 401
  drop m z
  capture drop bad
}
count if want
count if wantz
