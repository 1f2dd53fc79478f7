* Adding variables: numbers of the new ones, all or nothing
set obs 4
generate byte b = 1
generate int i = 1
generate str5 s = "a"
kova: tv_addvar("double", ("x","y"))
kova: _tv_addvar("double", ("z","x"))
kova: tv_addvar("double", ("z","x"))
kova: (tv_nvar(), tv_updata() > 0)
kova: tv_addvar(255, "w")
kova: tv_addvar(245, "w")
kova: tv_addvar("dbl", "w")
kova: tv_addvar("double", "1w")
kova: tv_addvar(("byte", "int"), ("w1", "w2", "w3"))
kova: tv_addvar((10, 3.4), ("s10", "s3"))
kova: tv_addvar(("long", "str7"), ("l", "s7"))
kova: _tv_addvar("float", "f", 1)
describe
kova: (_tv_data(1, 4), _tv_data(4, 8), _tv_sdata(1, 7) == "")
kova: tv_addvar(1, (1, 2))
kova: tv_addvar("byte", ("a" \ "b"))
kova: _tv_addvar(1i, "a")
* Adding observations: rounded counts, . and "" in them
kova: tv_addobs(2.7)
kova: tv_addobs(0)
kova: tv_addobs(-1)
kova: _tv_addobs(1)
kova: tv_nobs()
list b s x in 4/8
kova: tv_addobs((1, 2))
kova: tv_addobs("1")
* Dropping and keeping variables
kova: tv_dropvar(("s10", "s3", "l", "s7", "f"))
kova: tv_dropvar((5, 6))
kova: tv_varname(1..tv_nvar())
kova: tv_dropvar("nosuch")
kova: tv_dropvar("s")
kova: tv_dropvar(9)
kova: tv_dropvar(J(1, 0, ""))
kova: tv_keepvar(.)
kova: tv_keepvar(("s", "b"))
kova: tv_varname(1..tv_nvar())
kova: tv_dropvar("b" \ "s")
kova: tv_dropvar(.)
kova: (tv_nvar(), tv_nobs())
* Dropping and keeping observations by number and by flag
clear
set obs 10
generate k = _n
kova: tv_dropobsin((1,3\7,8))
kova: tv_data(., "k")'
kova: tv_dropobsin((5,4))
kova: tv_dropobsin(6)
kova: tv_dropobsin((2\0))
kova: (tv_nobs(), tv_nvar())
kova: tv_keepobsin((2\4.4))
kova: tv_data(., "k")'
kova: tv_keepobsin(.)
kova: tv_dropobsin(J(0, 1, .))
kova: tv_nobs()
kova: tv_dropobsin((1,2,3))
kova: tv_keepobsin(J(0, 2, .))
kova: tv_nobs()
clear
set obs 3
generate k = _n
kova: tv_dropobsif((.\0\1))
kova: tv_data(., "k")
kova: tv_dropobsif((1\1))
kova: tv_dropobsif((1,1))
kova: tv_keepobsif(0)
kova: (tv_nobs(), tv_nvar())
* The estimation-sample marker: never dropped by number, 0 in new observations
clear
set obs 3
generate x = _n
generate y = _n + (_n == 2)
quietly regress y x
kova: tv_nvar()
kova: tv_dropvar(3)
kova: tv_addobs(1, 1)
kova: _tv_data(4, 3)
kova: tv_keepvar("x")
kova: tv_varname(1..tv_nvar())
* The data-changed counter wraps from 32766 to 1
kova: tv_updata(0)
kova: tv_updata()
kova: for (k = 1; k <= 32766; k++) tv_updata(1)
kova: tv_updata()
kova: tv_updata(1)
kova: tv_updata()
kova: tv_updata("1")
* Temporary names
kova: t = tv_tempname(3)
kova: (cols(t), t[1] != t[2], t[2] != t[3], strlen(t[1]), substr(t[1], 1, 2) == "__")
kova: (rows(tv_tempname(0)), cols(tv_tempname(0)), cols(tv_tempfilename()))
kova: tv_tempname(-1)
* a missing count is out of range, not 2^31 - 1 names
kova: tv_tempname(.)
kova: tv_tempfilename(.a)
kova: tv_tempfilename("a")
