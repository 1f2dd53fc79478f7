* The library and object commands run as host lines inside a kova block
do fixtures/mlibblock
display r(Ntotal)
