* _cls try: a global instance x of class t, a member myt2 of class t2
* declared in it (its constructor runs), then emptied (the member's value
* goes, so its destructor runs); the name x is then taken, and a class that
* cannot be found (removed by name, its file out of reach) leaves nothing
* made.
quietly cd fixtures
_cls try
display "[`.x.classname'] [`.x.n'] [`.x.myt2.tag'] [`.x.myt2.isa']"
_cls inspect x
display r(num_dynamics)
_cls try
_cls free x
.x = 5
capture noisily _cls try
display _rc " `.x'"
_cls free x t
quietly cd ..
capture noisily _cls try
display _rc " [`.x.isa']"
