* The library and object commands run as host lines inside a kova block
do fixtures/mlibblock
display r(Ntotal)
* discard frees the functions loaded from libraries; they load again on use
kova: f(1)
kova_describe *(), all
discard
kova_describe *(), all
kova: f(2)
* Kova holding only library functions does not keep the memory settings back
capture set maxvar 6000
display _rc
kova_describe *(), all
* dir() takes a system directory's name or a path beginning with ~
mkdir pers
sysdir set PERSONAL "~/pers"
kova: function h(x) return(x*3)
quietly kova_mosave h(), dir(PERSONAL)
confirm file pers/h.mo
kova_drop h()
kova: h(2)
mkdir sub
quietly kova_mlib create lhome, dir(~/sub)
quietly kova_mlib add lhome h(), dir(~/sub)
kova_describe using sub/lhome
* kova clear run from running Kova code removes only what is not in use
quietly do fixtures/clearin
kova: a = 7; b = 8
kova: hold(a)
kova_describe
