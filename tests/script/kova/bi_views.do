* The built-ins read (and where they write, write) dataset views
clear
set obs 3
gen x = _n * 1.5
replace x = . in 2
gen str5 s = "b" + string(_n)
kova: V = .; tv_view(V, ., "x"); S = .; tv_sview(S, ., "s")
kova: (runningsum(V) == (1.5 \ 1.5 \ 6)) + (quadrunningsum(V, 1) == (1.5 \ . \ .))
kova: y = J(3, 1, 0); _runningsum(y, V); y == (1.5 \ 1.5 \ 6)
kova: (hash1(V) == hash1((1.5 \ . \ 4.5))) + (hash1(S) == hash1(("b1" \ "b2" \ "b3")))
kova: (order(V, -1) == (2 \ 3 \ 1)) + (order(S, -1) == (3 \ 2 \ 1))
kova: strofreal(V, "%4.1f") == ("1.5" \ "." \ "4.5")
kova: subinstr(S, "b", "c") == ("c1" \ "c2" \ "c3")
kova: r = .; (_strtoreal(S, r), r == (. \ . \ .))
kova: printf("%s %5.2f|\n", S[3], V[3])
kova: display(S)
* The string built-ins and pattern matches read string views; a case change copies
kova: (substr(S, 2) == ("1" \ "2" \ "3")) + (strlen(S) == (2 \ 2 \ 2)) + (strupper(S) == ("B1" \ "B2" \ "B3"))
kova: (regexm(S, "[13]$") == (1 \ 0 \ 1)) + (strmatch(S, "b?") == (1 \ 1 \ 1)) + (strpos(S, "3") == (0 \ 0 \ 2)) + (regexr(S, "b", "X") == ("X1" \ "X2" \ "X3"))
kova: S == ("b1" \ "b2" \ "b3")
kova: u = "abcdef"; T = .; tv_sview(T, 1, "s"); B = .; tv_view(B, 3, "x"); _substr(u, T, B); u
kova: W = .; tv_view(W, ., "x"); _runningsum(W, (1 \ 2 \ 3)); V == (1 \ 3 \ 6)
kova: _collate(V, (3 \ 2 \ 1))
kova: printf(S[1] + "\n")
kova: T = .; tv_sview(T, 1, "s"); printf(T)
kova: _diag(V, 1)
