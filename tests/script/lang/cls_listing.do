* Top-level names are listed chain by chain of the name hash.
quietly cd fixtures
.zebra = .pt.new
.apple = 1
.mid = "m"
_cls toplevel
display "`r(list)'"
_cls toplevel, noclasstype dots
display "`r(list)'"
