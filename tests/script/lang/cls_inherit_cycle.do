* A class may not be among its own superclasses: the load that would close
* the circle is refused, and a search for a member program along the
* classes still ends
quietly cd fixtures
capture noisily .a = .cyc1.new
assert _rc == 4018
capture noisily .s = .cycself.new
assert _rc == 4018
* cyc2 was loaded on the way, with cyc1 as its superclass
.b = .cyc2.new
display "`.b.y' `.b.x'"
capture noisily .b.nosuchprog
assert _rc == 4023
