* The class profiler: set profiling on makes the object __profile, and each
* member program adds its calls and seconds to __profile.<class>.P<name>
quietly cd fixtures
set profiling on
.c = .pc.new
.c.inc
.c.twice
display "`.c.n' `.__profile.pc.Pinc.n' `.__profile.pc.Ptwice.n'"
assert `.__profile.pc.Pinc.t' >= 0 & `.__profile.pc.Ptwice.t' >= 0
set profiling off
.c.inc
display "`.c.n' `.__profile.pc.Pinc.n'"
