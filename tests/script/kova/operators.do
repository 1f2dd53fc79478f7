* Arithmetic: missing values, complex mixing, strings, conformability
kova: 1 + .
kova: .a + 1
kova: 1e308 + 1e308
kova: (1+2i) - 1
kova: 1 - (1+2i)
kova: (1+2i) + 1
kova: 2 + (1,2)
kova: a = ("a","b"); b = ("x","y"); a + b
kova: a - b
kova: a + (1,2)
* Comparisons and logic
kova: (3+4i) < 6
kova: (3+4i) > 5
kova: 5 < .
kova: . == .a
kova: vv <= vv
kova: vv < vv
kova: "abc" < "abd"
kova: (1,2) == (1\2)
kova: 1 == 1+0i
kova: 2 & .
kova: (1,1) & 1
kova: x = 1; p = &x; q = &x
kova: p < q
kova: p == q
* Subscripts and ranges
kova: x = (10,20,30)
kova: x[(3,1)]
kova: x[3.5]
kova: x[|3.5|]
kova: x[(1,1)] = (5,6)
kova: x
kova: x[|3\2|]
kova: x[(1,3)] = (7\8)
kova: x
kova: X = (1,2,3\4,5,6\7,8,9)
kova: X[|2,2\3,3|]
kova: X[.,(3,1)]
kova: X[(2,2),1]
kova: X[1]
kova: y = (1,2); y[(2,1)] = y; y
kova: 1..3.5
kova: 4..1
kova: 2.5..4
kova: 1::3
kova: 1..(1,2)
* Lists naming a run of indices (copied as one block) and other lists
kova: S = (1,2,3\4,5,6\7,8,9\10,11,12)
kova: S[2::3,.] == (4,5,6\7,8,9) & S[.,2::3] == S[|1,2\4,3|]
kova: S[1::4,1::3] == S & S[(2,3),(2,3)] == (5,6\8,9)
kova: S[3::2,.] == (7,8,9\4,5,6) & S[(2,2),.] == (4,5,6\4,5,6)
kova: S[(1.5\2.9),.] == S[1::2,.] & S[(2::3)',1] == (4\7)
kova: S[(1,3),2::2] == (2\8)
kova: v = 10..15; v[2::4] == (11,12,13) & v'[2..4] == (11\12\13)
kova: C = S :+ 1i; C[3::4,.] == S[3::4,.] :+ 1i
kova: T = ("a","b"\"c","d"\"e","f"); T[2::3,.] == ("c","d"\"e","f")
kova: T[.,2::2] == ("b"\"d"\"f")
kova: S[0::2,.]
kova: S[4::5,.]
* Colon operators
kova: (1,2,3) :* (1\2)
kova: X = (1,2,3\4,5,6)
kova: X :* (1\2)
kova: "ab" :* 3
kova: 3 :* "ab"
kova: "ab" :* 2.7
kova: 1 :/ 0
kova: (1,0,.) :& 1
kova: (1,2) :< (2,2)
kova: s = "a"
kova: s :== 1
* Products, power, division, Kronecker
kova: A = (1,.,3\4,5,6); B = (1,2\3,4\5,6); A*B
kova: (1+2i, 3) * (1\1)
kova: 2^10
kova: (-8+0i)^(1/3)
kova: 1/0
kova: (2,4,6)/2
kova: (1,2\3,4)^2
kova: (1,2) # (1\1)
kova: 1e200 # 1e200
kova: (1e200 # 1e200) == .
quietly set processors 1
kova: a = (1..500) :/ 7; A = a' # a; B = A :/ 3 :+ A'; C1 = A*B
quietly set processors `=min(4, c(processors_max))'
kova: C4 = A*B
kova: C1 == C4
* Sizes past the 32-bit limits fail cleanly
kova: 0..-2147483648
kova: "ab" :* 2e9
kova: "ab" * 2e9
* An overflow earlier in the line does not spoil a later power
kova: z = 1e308 * 10; 2^10; (2,3) :^ 2
