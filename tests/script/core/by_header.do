set obs 4
generate str5 s = cond(_n<=2,"a b","cc")
generate double v = cond(_n<=2, 1.5, .a)
format v %9.2f
sort s v
program define hd, byable(recall)
display "obs " _byn1() "-" _byn2() " of " _N
end
by s v: hd
by s: hd
