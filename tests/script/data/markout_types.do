* markout over every storage type, at 1, 2 and 8 processors: each missing
* value of a type (. and the lettered ones) clears the marker, the largest
* value the type holds does not, an empty text does with strok and any text
* does without it, and a marker already 0 stays 0; the records in an order
* of their own (after a sort) and in order alike, in several blocks
quietly {
  clear
  set obs 60000
  generate byte b = cond(mod(_n, 7) == 0, ., 100)
  generate int i = cond(mod(_n, 11) == 0, .a, 32740)
  generate long l = cond(mod(_n, 13) == 0, .z, 2147483620)
  generate float f = cond(mod(_n, 17) == 0, .b, 1.70141173319e38)
  generate double d = cond(mod(_n, 19) == 0, .c, 8.988e307)
  generate str2 s = cond(mod(_n, 23) == 0, "", "ab")
  generate byte m0 = mod(_n, 5) != 0
  generate byte want = m0 & mod(_n, 7) & mod(_n, 11) & mod(_n, 13) & mod(_n, 17) & mod(_n, 19) & mod(_n, 23)
  generate byte wantnum = want | (mod(_n, 23) == 0 & m0 & mod(_n, 7) & mod(_n, 11) & mod(_n, 13) & mod(_n, 17) & mod(_n, 19))
  generate long key = mod(_n * 7919, 60013)
}
foreach order in asis sorted {
  if "`order'" == "sorted" quietly sort key
  foreach p in 1 2 8 {
    quietly set processors `=min(`p', c(processors_max))'
    quietly generate byte m = m0
    markout m b i l f d s, strok
    assert m == want
    quietly replace m = m0
    markout m b i l f d
    assert m == wantnum
    quietly replace m = m0
    markout m b s
    assert m == 0
    drop m
  }
}
count if want
count if wantnum
