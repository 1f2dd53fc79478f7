* Class definitions typed at the prompt: errors leave no class type behind,
* labels switch between class-wide and instance members, inheritance.
class {
class cc {
code f
}
class cd {
double
}
class qq {
double x
nosuchclass m
}
display "[`.qq.isa']"
class w {
  double x = 3
  classwide:
  double n = 7
  instancespecific:
  string s = "hi"
  arr = {1, "two", [{3,4}], ,}
  e = 2 + 3
  t = "a" + "b"
  string m = .
}
.k = .w.new
.j = .w.new
display "`.k.x' `.k.n' `.k.s' `.k.arr.arrnels' `.k.arr[2]' `.k.arr[3].arrnels' [`.k.arr[4]'] `.k.e' `.k.t' [`.k.m']"
.k.n = 8
.k.x = 4
display "`.j.n' `.j.x'"
class w {
}
class dup {
double x
string x
}
class bad {
double x
}, nosuch(1)
class inh {
double z
}, inherit(w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15 w16 w17 w18 w19 w20 w21)
display "[`.inh.isa'] [`.bad.isa'] [`.dup.isa']"
class p1 {
double v = 1
}
class p2 {
double v = 2
double u = 3
}
class both {
double u = 30
}, inherit(p1 p2)
.b = .both.new
display "`.b.v' `.b.u' `.b.isofclass p2'"
.double w = 1
class keep {
double v = 1
classwide:
double made = 0
}
.kp = .keep.new
.kp.made = 5
_cls free kp
.kp2 = .keep.new
display "`.kp2.v' `.kp2.made'"
_cls free kp2 keep
display "[`.keep.isa']"
