* Library names: a lowercase l first, lkova reserved
kova_mlib create mylib
kova_mlib create lkovafoo
kova_mlib Index
kova_mlib
* Creating: 20516 bytes; again without replace fails, with replace recreates
kova_mlib create lmylib
kova_mlib create lmylib
kova_mlib create lmylib, replace
kova_mlib create lnew, replace
kova_mlib create lnew, nosuch
quietly do fixtures/mlibfns
kova: fsize("lmylib.mlib")
* Adding: each member twice, the reversed copy right after the other
kova: function f(x) return(x+1)
kova: function g(x) return(x*2)
kova: x = 1
kova_mlib add lmylib f()
kova: w = i32at("lmylib.mlib", 20516 + 4)
kova: (i32at("lmylib.mlib", 8), i32at("lmylib.mlib", 16 + 2000), i32at("lmylib.mlib", 16) - i32at("lmylib.mlib", 16 + 2000) == 18 + 4*w, fsize("lmylib.mlib") == 20516 + 2*(18 + 4*w))
kova: n = fsize("lmylib.mlib")
kova_mlib add lmylib f()
kova: fsize("lmylib.mlib") == n
kova_describe using lmylib
kova_mlib add lmylib x
kova_mlib add lmylib g() g()
kova_mlib add lnosuch f()
kova_describe using lmylib
kova_describe using lnew
kova_describe using lnosuch
* Loading on demand
kova_drop f() g()
kova_mlib index
kova_mlib q
kova: f(1)
kova_describe f()
kova_describe f(), all
kova: g(2)
* Object files
kova_mosave f()
kova_mosave f()
kova_mosave nosuch()
kova_mosave f(, replace
kova_mosave f(), replace
* A new run: the object file serves when the library is gone
kova: unlink("lmylib.mlib")
kova_mlib index
kova_clear
kova: f(2)
quietly do fixtures/mlibfns
* Members out of reach: too old, too new, or describing themselves wrongly
kova_mlib create lrel
kova: function g(x) return(x*2)
kova: function h(x) return(x-1)
kova_mlib add lrel f() g() h()
kova_drop f() g() h()
kova: unlink("f.mo")
kova_mlib index
kova: off = i32at("lrel.mlib", 16 + 2000)
kova: poke("lrel.mlib", off + 16, "%2bs", 880); poke("lrel.mlib", i32at("lrel.mlib", 16 + 2004) + 16, "%2bs", 1020)
kova: poke("lrel.mlib", i32at("lrel.mlib", 16 + 2008), "%4bs", 12)
kova_describe using lrel
kova: f(1)
kova: g(1)
kova: h(1)
* Refused files, checked before their directory is read
kova: mkhdr("lv4.mlib", 4, 0, 500); mkhdr("lv1.mlib", 1, 0, 500); mkhdr("lv2.mlib", 2, 0, 500)
kova: mkhdr("lcap.mlib", 3, 0, 501); mkhdr("lcnt.mlib", 3, 3, 2); mkhdr("lneg.mlib", 3, -1, 2); mkhdr("lsmall.mlib", 3, 0, 2)
kova: fh = fopen("lbad.mlib", "w"); fwrite(fh, "not a library at all"); fclose(fh)
kova: function k(x) return(x)
kova_mlib add lbad k(), dir(.)
kova_mlib add lv4 k(), dir(.)
kova_mlib add lv1 k(), dir(.)
kova_mlib add lv2 k(), dir(.)
kova_mlib add lcap k(), dir(.)
kova_mlib add lcnt k(), dir(.)
kova_mlib add lneg k(), dir(.)
kova_mlib add lsmall i32at() fsize(), dir(.)
kova: n = fsize("lsmall.mlib")
kova_mlib add lsmall k(), dir(.)
kova: fsize("lsmall.mlib") == n
* Official names
kova_mlib OFFICIAL
kova_mlib create lkovafoo
kova_mlib USER
kova_mlib USER now
* A member whose code names a frame slot that does not exist fails cleanly
kova_mlib create lslot
kova: function s1(x) return(x+1)
kova: function s2(x) return(x+1)
kova_mlib add lslot s1() s2()
kova_drop s1() s2()
quietly kova_mlib index
kova: (i32at("lslot.mlib", i32at("lslot.mlib", 16 + 2000) + 18 + 16), i32at("lslot.mlib", i32at("lslot.mlib", 16 + 2000) + 18 + 20))
kova: poke("lslot.mlib", i32at("lslot.mlib", 16 + 2000) + 18 + 20, "%4bs", 9); poke("lslot.mlib", i32at("lslot.mlib", 16 + 2004) + 18 + 20, "%4bs", -3)
kova: s1(1)
kova: s2(1)
* A structure whose member directory points outside itself is not loaded
quietly do fixtures/structdef
kova_mlib create lst
kova_mlib add lst pt()
kova_drop pt()
quietly kova_mlib index
kova: p = pt(); (eltype(p) == "struct", rows(p))
kova_drop p
kova: w = i32at("lst.mlib", 16 + 2000) + 18
kova: (i32at("lst.mlib", w + 8), i32at("lst.mlib", w + 12) == 2, i32at("lst.mlib", w + 20))
kova: poke("lst.mlib", w + 20, "%4bs", 99999)
kova_clear
kova: p = pt()
