quietly search reg, using(./fixtures/kw/kw)
assert r(matches) == 2 & r(entries) == 3
quietly search re, using(./fixtures/kw/kw)
assert r(matches) == 0 & r(entries) == 3
quietly search reg, exact using(./fixtures/kw/kw)
assert r(matches) == 0
quietly search regression, exact using(./fixtures/kw/kw)
assert r(matches) == 2
quietly search of estimation, using(./fixtures/kw/kw)
assert r(matches) == 1
quietly search lin est, using(./fixtures/kw/kw)
assert r(matches) == 0
quietly search lin est, or using(./fixtures/kw/kw)
assert r(matches) == 2
quietly search estim, entry using(./fixtures/kw/kw)
assert r(matches) == 1
quietly search estim, entry exact using(./fixtures/kw/kw)
assert r(matches) == 0
quietly search anova, using(./fixtures/kw/more) tj
assert r(matches) == 2 & r(entries) == 4
quietly search anova, using(./fixtures/kw/more) historical
assert r(matches) == 3
quietly search auth, author using(./fixtures/kw/more)
assert r(matches) == 1
search reg, using(./fixtures/kw/kw)
search quadrature, using(./fixtures/kw/titles)
search anova, using(./fixtures/kw/more) class(tj) noseparate
quietly search anova, using(./fixtures/kw/more) manual nodetail
assert r(matches) == 0 & r(entries) == 4
quietly search long, using(./fixtures/kw/l383)
assert r(matches) == 1
search long, using(./fixtures/kw/l384)
search, using(./fixtures/kw/kw)
search x, using(./fixtures/kw/nosuch)
search reg, net
