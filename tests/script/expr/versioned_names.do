version 9: display lnfact(3)
display lnfact(3)
capture version 6: display invt(5,.05)
display _rc
version 7: display invt(5,.05)
