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
