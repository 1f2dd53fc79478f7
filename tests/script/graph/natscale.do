* nice axis scales: numeric cases, degenerate ranges, refusals, time units
foreach c in "0 100 5" "3 97 5" "97 3 5" "-10 -3 5" "3 3 5" ". 7 5" ".013 .087 5" "0 100 0" {
  _natscale `c'
  display "`c': " r(n) " " r(min) " " r(max) " " r(delta)
}
foreach c in "0 100" "0 100 5 6" "0 100 ." "0 x 5" {
  cap noi _natscale `c'
  display "`c': " _rc
}
cap noi _tsnatscale 0 100 5
display _rc
cap noi _tsnatscale 0 100 5, m q
display _rc
cap noi _tsnatscale 0 100 5, m extra
display _rc
_tsnatscale 1990 2020 5, y
display r(n) " " r(min) " " r(max) " " r(delta) " [`r(list)']"
* a daily axis with distinct ends gives a list of r(n) ticks, each followed by a blank
foreach c in "0 100 5" "100 0 5" "-400 3000 8" "15000 15020 4" {
  _tsnatscale `c', daily
  assert r(delta) == . & wordcount("`r(list)'") == r(n) & substr("`r(list)'", -1, 1) == " "
  assert word("`r(list)'", 1) == string(r(min)) & r(n) > 1
}
_tsnatscale 7 7 5, w
display r(n) " " r(min) " " r(max) " " r(delta) " [`r(list)']"
