* Class references and _cls lines that name nothing usable.
_cls ,
_cls
.r = .nosuchclass.new
.nosuchclass.new
display "still here"
