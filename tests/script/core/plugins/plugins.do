quietly cd fixtures
program tv3, plugin using(tvtest3.plugin)
program tv1, plugin using(tvtest1.plugin)
program tv2, plugin using(tvtest2.plugin)
program tv2, plugin using(tvtest2.plugin)
program nosuch, plugin
program dir
plugin call tv2, args a "b c" `"d "e" f"' opt(x y)
plugin call tv2, a1 a2 a3 a4 a5 a6 a7 a8 a9 a10 a11 a12 a13 a14 a15 a16 a17 a18 a19 a20 a21 a22 a23 a24 a25 a26 a27 a28 a29 a30 a31 a32 a33 a34 a35 a36 a37 a38 a39 a40 a41 a42 a43 a44 a45 a46 a47 a48 a49 a50
plugin call nosuch
set obs 5
generate x = _n
generate y = 0
plugin call tv2, safestore
plugin call tv2 y x, safestore
display y[1]
plugin call tv2 x if x > 2, sum
plugin call tv2 x in 2/3, sum
plugin call tv2 y x, findvar x
plugin call tv2 y, findvar y
plugin call tv2 y x, findvar nosuch
plugin call tv2, rc 459
plugin call tv2 x y, tok
plugin call tv1, values
display "`fromplugin'"
plugin xeq tv2 hello world
plugin xeq tv2 nosuchentry
plugin foo tv2
program drop tv2
program tv2, plugin using(tvtest2.plugin)
