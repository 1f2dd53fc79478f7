* _rotate_mat: varimax against R's varimax (tests/oracles/rotate_mat.R),
* with row normalisation, on two of three factors and on three of four;
* promax's fit to its target; options refused; the matrix named keeps its
* row names; a factor solution in memory is left as it was.
matrix input L = (.8,.3,.1\.7,.2,.3\.6,.4,-.2\.2,.7,.2\.1,.8,.1\.3,.6,.4)
matrix rownames L = a b c d e f
matrix input R_v = (0.80444356763056568,0.23205212207893439,-0.19754077841415729\0.75826113657404581,0.20806595010077045,0.041816374425576675\0.53497362939459603,0.25672917044747118,-0.45595323103770957\0.26030702225795482,0.70317894825641847,-0.088202159226371452\0.13974485054870794,0.77801478786828848,-0.18752164302656321\0.40708338002473748,0.65857655866862308,0.10276204591107291)
matrix input R_T = (0.96479394411651187,-0.10308108804815784,-0.24196473851144784\0.021314087599401177,0.94761180831128722,-0.31871236314083884\0.26214186057535799,0.30233450024074504,0.91644721337252633)
matrix input R_h = (0.70886007909530258,0.22471101796367293,-0.43246080362355543\0.73581930278135688,0.20636586530647649,-0.1896920749284671\0.37479563854950559,0.24439370054031714,-0.59983326721721431\0.21997298540157376,0.70007985737018241,-0.17748261604468132\0.075119363617532992,0.77303693930424922,-0.23826659791253801\0.41693205507071973,0.6593549210344587,-0.037666292121057404)
matrix input R_2 = (0.82368313527636916,0.22703764591206127\0.71511702214650941,0.13640984068720488\0.63345837087415469,0.34457291299442261\0.26197799602222732,0.67924040633650307\0.1713501907973709,0.78780651946636282\0.35260580124708374,0.57067429320664342)
_rotate_mat A = L, ltolerance(1e-15)
assert mreldif(A, R_v) < 1e-7 & mreldif(r(T), R_T) < 1e-7 & r(f) == 3
matrix D = L*r(T)
assert mreldif(D, A) < 1e-14
local r : rownames A
assert "`r'" == "a b c d e f"
_rotate_mat A = L, horst ltolerance(1e-15)
assert mreldif(A, R_h) < 1e-7
_rotate_mat A = L, factors(2)
assert mreldif(A, R_2) < 1e-6 & colsof(r(T)) == 2 & r(f) == 2
_rotate_mat A = L, factors(9)
assert colsof(A) == 3
* Three of four factors: the fourth column takes no part, so the loadings
* are R's varimax of the first three.
matrix L4 = L, (.2\-.1\.3\.1\-.2\.05)
_rotate_mat A = L4, factors(3) ltolerance(1e-15)
assert mreldif(A, R_v) < 1e-7 & mreldif(r(T), R_T) < 1e-7 & r(f) == 3
_rotate_mat A = L, promax
matrix D = L*r(T)
assert mreldif(D, A) < 1e-12
_rotate_mat A = L, factors(0)
_rotate_mat A = L, bogus
_rotate_mat A = nosuch
_rotate_mat A L
set obs 200
set seed 3
generate double f1 = rnormal()
generate double f2 = rnormal()
generate double x1 = f1 + .5*rnormal()
generate double x2 = f1 + .3*f2 + .5*rnormal()
generate double x3 = f2 + .5*rnormal()
generate double x4 = f2 - .2*f1 + .5*rnormal()
generate double x5 = f1 + f2 + .5*rnormal()
quietly factor x1-x5, factors(2)
quietly rotate, promax
quietly score s1 s2
_rotate_mat A = L
quietly score t1 t2
assert s1 == t1 & s2 == t2
