* A library made in this session is searched at once, without mlib index
kova: function nine(x) return(x + 9)
kova mlib create lnewlib
kova mlib add lnewlib nine()
kova drop nine()
kova: nine(1)
