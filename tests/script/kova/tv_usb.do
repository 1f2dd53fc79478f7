* Saved estimation results copied out into a pair of rows and rebuilt
drop _all
set obs 5
generate x = _n
generate y = mod(3*_n, 5)
kova: L = tv_sys_lastest(); strlen(L[1]) + strlen(L[2])
quietly _regress y x
kova: L = tv_sys_lastest(); L[1] + " " + L[2]
kova: tv_sys_lastest(("Probit","t"), 1)
kova: R = .; S = .; tv_sys_getusb("nosuch", R, S); cols(R) + rows(R) + cols(S)
kova: tv_sys_getusb("regress", R, S); cols(R); cols(S); S[1]
kova: tv_sys_putusb("reg2", R, S); tv_sys_putusb("reg2", R, S)
kova: R2 = .; S2 = .; tv_sys_getusb("reg2", R2, S2); (R2 == R) + (S2 == S)
* The format number, and numbers that do not fit their fields
kova: R[1] = 2; tv_sys_putusb("reg3", R, S); R[1] = 0; tv_sys_putusb("reg3", R, S)
kova: R[1] = 1; R[24] = 256; tv_sys_putusb("reg3", R, S)
kova: R[24] = 1; R[19] = .; tv_sys_putusb("reg3", R, S)
kova: R2 = .; S2 = .; tv_sys_getusb("reg3", R2, S2)
* Symmetric variance, names, stripes, e() matrices
kova: R = .; S = .; tv_sys_getusb("VCE", R, S); cols(R); R[5]; R[9]
kova: tv_sys_putusb("nl", (1,1,9,.), char(J(1,33,97)))
kova: R = .; S = .; tv_sys_getusb("nl", R, S)
kova: R = .; S = .; tv_sys_getusbstripe("colnames", R, S); S[1] + "|" + S[2]
kova: tv_sys_putusbstripe("cn2", R, S); tv_sys_putusbstripe("cn2", R, S)
kova: tv_sys_getematrix("b", R, S)
kova: tv_sys_putematrix("b", (1,1,1,.,1,2,1,2,5,6), J(1,0,""))
kova: tv_sys_putematrix("e(z)", (1,1,1,.,1,2,1,2,5,6), J(1,0,""))
kova: z = tv_matrix("e(z)"); z[1] + z[2]
* Every subtype rebuilt from its pair and copied out again (20: both
* built-ins returned 0 and both rows came back equal)
kova: R = (1,0,2,.,1..27); S = ("dep","op")
kova: T = .; U = .; tv_sys_putusb("u2", R, S) + tv_sys_getusb("u2", T, U)
kova: 10*((T == R) + (U == S))
kova: R = (1,0,3,.,1..40); S = ("a","b","c","d"); T = .; U = .
kova: tv_sys_putusb("u3", R, S) + tv_sys_getusb("u3", T, U) + 10*((T == R) + (U == S))
kova: R = (1,0,4,.,7); S = J(1,0,""); T = .; U = .
kova: tv_sys_putusb("u4", R, S) + tv_sys_getusb("u4", T, U) + 10*((T == R) + (U == S))
kova: R = (1,1,5,.,3,4,1,0,1); S = "dep"; T = .; U = .
kova: tv_sys_putusb("u5", R, S) + tv_sys_getusb("u5", T, U) + 10*((T == R) + (U == S))
kova: R = (1,0,6,.,1..8); S = J(1,0,""); T = .; U = .
kova: tv_sys_putusb("u6", R, S) + tv_sys_getusb("u6", T, U) + 10*((T == R) + (U == S))
kova: R = (1,0,7,.,1..101); S = J(1,0,""); T = .; U = .
kova: tv_sys_putusb("u7", R, S) + tv_sys_getusb("u7", T, U) + 10*((T == R) + (U == S))
kova: R = (1,0,8,.,1..28); S = "t"; T = .; U = .
kova: tv_sys_putusb("u8", R, S) + tv_sys_getusb("u8", T, U) + 10*((T == R) + (U == S))
kova: tv_sys_putusb("u8b", (1,0,8,.,1..27), "t")
kova: R = (1,2,9,.); S = ("a","bb"); T = .; U = .
kova: tv_sys_putusb("u9", R, S) + tv_sys_getusb("u9", T, U) + 10*((T == R) + (U == S))
kova: R = (1,3,10,3); S = "abc"; T = .; U = .
kova: tv_sys_putusb("u10", R, S) + tv_sys_getusb("u10", T, U) + 10*((T == R) + (U == S))
kova: R = (1,4,11,4,-5,7); S = J(1,0,""); T = .; U = .
kova: tv_sys_putusb("u11", R, S) + tv_sys_getusb("u11", T, U) + 10*((T == R) + (U == S))
kova: R = (1,2,12,120,1.5,2.5); S = J(1,0,""); T = .; U = .
kova: tv_sys_putusb("u12", R, S) + tv_sys_getusb("u12", T, U) + 10*((T == R) + (U == S))
kova: R = (1,1,13,4,42); S = J(1,0,""); T = .; U = .
kova: tv_sys_putusb("u13", R, S) + tv_sys_getusb("u13", T, U) + 10*((T == R) + (U == S))
kova: R = (1,2,15,.); S = ("eq1:L.x","y"); T = .; U = .
kova: tv_sys_putusb("u15", R, S) + tv_sys_getusbstripe("u15", T, U) + 10*((T == R) + (U == S))
kova: R = (1,1,17,.,.5,3,1,0); S = ("x","o"); T = .; U = .
kova: tv_sys_putusb("u17", R, S) + tv_sys_getusb("u17", T, U) + 10*((T == R) + (U == S))
kova: R = (1,1,1,.,1,4,2,2,1,2,3,4); S = J(1,0,""); T = .; U = .
kova: tv_sys_putusb("m1", R, S) + tv_sys_getusb("m1", T, U) + 10*((T == R) + (U == S))
kova: R = (1,2,1,.,2,3,2,2,1,2,3); T = .; U = .
kova: tv_sys_putusb("m2", R, S) + tv_sys_getusb("m2", T, U) + 10*((T == R) + (U == S))
kova: R = (1,3,1,.,3,2,2,2,1,1,5,2,2,7); T = .; U = .
kova: tv_sys_putusb("m3", R, S) + tv_sys_getusb("m3", T, U) + 10*((T == R) + (U == S))
* Shapes and entries that do not agree
kova: tv_sys_putusb("m4", (1,3,1,.,3,1,2,2,3,1,5), S)
kova: tv_sys_putusb("m5", (1,1,1,.,1,0,-1,2), S)
kova: tv_sys_putusb("m6", (1,1,1,.,1,4,2,2,1,2,3), S)
kova: tv_sys_putusb("u11b", (1,3,11,3,1), S)
kova: tv_sys_putusb("u11c", (1,2,11,2,40000), S)
kova: tv_sys_putusb("u12b", (1,16,12,120,1..16), S)
kova: tv_sys_putusb("u99", (1,0,99,.), S)
* The code of the last estimation command as a word
kova: tv_sys_lastest(("probit","txyz"), 1); L = tv_sys_lastest(); L[1] + " " + L[2]
kova: tv_sys_lastest(("probit","x"), 1); tv_sys_lastest(("regress","f"), 0)
kova: tv_sys_lastest(("a","t","u"), 1); L = tv_sys_lastest(); L[1]
kova: tv_sys_lastest(("a","t"\"b","f"), 1)
kova: tv_sys_lastest("x")
kova: tv_sys_putusb("x", (1\2), S)
* The saved results and name lists among the host's objects
kova: rows(tv_dir("global", "typeusb", "u1?")); tv_dir("global", "typeusb", "nl")
kova: tv_dir("global", "typeusbstripe", "u15"); rows(tv_dir("global", "typeusb", "u15"))
