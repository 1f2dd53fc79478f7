query a b
query memory x
query mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
query debug
set more 5
set linesize 100
set linesize 79
set logtype text
query output
set more on
set logtype tmcl
query interface
set adosize 20
set virtual on
query eff
set httpproxyhost "proxy.example"
set httpproxyport 3128
set httpproxy on
set httpproxyauth on
set httpproxyuser me
set httpproxyport 0
set httpproxy on, permanently
set timeout1 60, perm
query net
file open k using k.key, write replace
file write k "* a key" _n "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef" _n
file close k
capture noisily set update_key query.do
set update_key k.key
query update
set tracedepth 5
set tracehilite "my prog", word
set tracesep off
set traceexpand on
query trace
set kovafavor speed
set kovacache 500
set kovalibs " a;b "
query kova
set printcolor gs2
version 7: query graphics
set debug on
set tol 0 1e-10
set tol r 2.7
set tol x 1
query debug
set debug off
