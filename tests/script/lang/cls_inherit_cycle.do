* A class may not be among its own superclasses, nor take as a superclass
* one whose definition is still under way: the load is refused whole, so
* that the same load tried again is refused the same way
quietly cd fixtures
forvalues i = 1/2 {
    capture noisily .a = .cyc1.new
    assert _rc == 4018
    capture noisily .s = .cycself.new
    assert _rc == 4018
    capture noisily .m = .inhmiss.new
    assert _rc == 4018
}
capture noisily .b = .cyc2.new
assert _rc == 4018
* A diamond is no circle: dd takes db and dc, both taking da; a member
* found along two paths comes from the first superclass named
.d = .dd.new
display "`.d.a' `.d.b' `.d.c' `.d.d' `.d.v' `.d.isofclass da'"
capture noisily .d.nosuchprog
assert _rc == 4023
