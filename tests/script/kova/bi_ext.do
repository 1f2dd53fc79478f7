* crexternal makes a 0x0 real global once; a second call gives NULL
kova: p = crexternal("g")
kova: (rows(*p), cols(*p), eltype(*p) == "real", crexternal("g") == NULL)
kova: *p = (1, 2)
kova: q = findexternal("g")
kova: (q == p, *q == (1, 2), findexternal("nosuch") == NULL)
* valofexternal copies; direxternal lists by pattern
kova: v = valofexternal("g")
kova: v[1] = 9
kova: (*p == (1, 2), v == (9, 2))
kova: x = valofexternal("nosuch")
kova: (rows(x), cols(x))
kova: gg = 1
kova: ph = crexternal("h")
kova: d = direxternal("g*")
kova: (rows(d), cols(d), sum(d :== "g"), sum(d :== "gg"), rows(direxternal("zz*")), cols(direxternal("zz*")))
* rmexternal hides the global; a pointer to it keeps working
kova: rmexternal("g")
kova: (findexternal("g") == NULL, *p == (1, 2), sum(direxternal("*") :== "g"))
kova: rmexternal("nosuch")
* Functions: by name with (), names of pointers
kova: function f(x) return(x+1)
kova: r = findexternal("f()")
kova: (*r)(1)
kova: (nameexternal(r), nameexternal(&gg), nameexternal(NULL), nameexternal(&J(1, 1, 0))) == ("f()", "gg", "", "")
kova: findexternal("nosuch()") == NULL
kova: findexternal("a" * 33 + "()")
kova: findexternal("1x")
kova: crexternal("a b")
kova: crexternal(1)
kova: nameexternal(1)
kova: nameexternal((NULL, NULL))
kova: valofexternal(("a", "b"))
kova: direxternal(1)
* A string view is refused as a pattern, read through as a name
set obs 1
generate str3 s = "gg"
kova: S = ""
kova: tv_sview(S, 1, "s")
kova: direxternal(S)
kova: (valofexternal(S), *findexternal(S))
