* Uniform numbers from the generator the commands use
kova: x = uniform(2, 3); rows(x) + 10*cols(x); all(x :>= 0 :& x :< 1)
kova: x = uniform(0, 5); rows(x) + 10*cols(x)
kova: uniform(-1, 2)
kova: uniform(., 2)
kova: uniform((1,2), 2)
kova: uniform(1, "a")
kova: x = uniformseed(); a = uniform(1,5); uniformseed(x); b = uniform(1,5)
kova: a == b
set seed 1
kova: uniform(1,1) == .6681852275505662
kova: s = uniformseed(); u = uniform(1,3); uniformseed(s); u == uniform(1,3)
kova: uniformseed(123.6); a = uniform(1,3); uniformseed(124)
kova: a == uniform(1,3)
kova: s = uniformseed(); uniform(-1, 2)
kova: s == uniformseed()
kova: uniformseed("Xabc")
kova: uniformseed(1i)
* Errors and exits
kova: error(198)
kova: _error("bad input")
kova: _error(3300)
kova: _error(0)
kova: _error(-1)
kova: _error(459, "my text")
kova: _error(101 * "x")
kova: _error(1i)
kova: _error(1, 2)
kova: exit(459)
kova: exit()
kova: exit(0)
kova: exit(-1)
kova: exit("a")
* Timers
kova: timer_value(5) == (0,0)
kova: timer_on(3); timer_off(3); v = timer_value(3); v[2]; v[1] >= 0
kova: timer_on(101)
kova: timer_value(0)
kova: timer_clear(0)
kova: timer_on("a")
kova: timer_clear(.); timer_value(3) == (0,0)
kova: timer_on(3); timer_on(4); timer_clear(3); timer_value(3) == (0,0)
kova: timer_off(4); timer_value(4)[2]; timer_clear(); timer_value(4)[2]
* Four scalars into a 2x2 matrix
kova: _2x2(1, 2, 3, 4) == (1,2\3,4)
kova: _2x2(1, 2, 3, "a")
kova: _2x2(1, 2, 3, J(0,0,0))
