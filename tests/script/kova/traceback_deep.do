* A failure many calls deep: five levels, the count of the rest, five more
kova: function rec(n) return(n == 0 ? sqrt("a") : rec(n - 1))
kova: rec(30)
* Eleven levels are shown whole; from twelve the middle is counted
kova: rec(9)
kova: rec(10)
