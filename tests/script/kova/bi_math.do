* Real functions: outside the domain and at missing values the result is .
kova: sqrt(-4)
kova: exp(710)
kova: exp(-710)
kova: abs(.a)
kova: factorial(170)
kova: (ln(0), ln(-1), factorial(2.5), sin(1e19), asinr(2)) == J(1,5,.)
kova: (sqrt(.a), exp(.b), lngamma(.), tan(.z)) == J(1,4,.)
kova: v = (sqrt(2), exp(1), ln(10), log(10), sin(1), cos(1), tan(1))
kova: r = (1.4142135623730951, 2.7182818284590451, 2.3025850929940459)
kova: r = r, (2.3025850929940459, .8414709848078965, .54030230586813977)
kova: mreldif(v, (r, 1.5574077246549023)) < 1e-15
kova: v = (asinr(.5), acosr(.5), atanr(1), lngamma(5.5), lnfactorial(100))
kova: r = (.52359877559829893, 1.0471975511965979, .78539816339744828)
kova: mreldif(v, (r, 3.9578139676187165, 363.73937555556347)) < 1e-14
kova: factorial((0,5\3,1)) == (1,120\6,1)
* Complex arguments take the complex function; some functions have none
kova: sqrt(-4 + 0i)
kova: abs(sqrt(-3 + 4i) - (1 + 2i)) < 1e-15
kova: abs(exp(3.141592653589793i) + 1) < 1e-15
kova: abs(ln(-1 + 0i) - 3.141592653589793i) < 1e-15
kova: eltype(sqrt(1)) + eltype(sqrt(1i))
kova: factorial(1 + 0i)
kova: atanr(1i)
kova: sqrt("a")
kova: x = (4, 9); y = sqrt(x); x == (4, 9); y == (2, 3)
* abs, arg, conj, Re, Im and C
kova: abs(3 + 4i)
kova: abs((-2, .b, 3)) == (2, ., 3)
kova: abs(C(., 1))
kova: abs("a")
kova: arg(1)
kova: abs(arg(-1 + 0i) - 3.141592653589793) < 1e-15
kova: arg(0 + 1i) == 3.141592653589793/2
kova: conj((1+2i, 3-1i)) == (1-2i, 3+1i)
kova: z = (1+2i, 3-1i); w = conj(z); z == (1+2i, 3-1i)
kova: x = (1, 2); conj(x) == x
kova: conj("a")
kova: (Re(1 + 2i), Im(1 + 2i)) == (1, 2)
kova: Im((3, 4)) == (0, 0)
kova: x = (3, 4); y = Im(x); x == (3, 4); y == (0, 0)
kova: Re("a")
kova: C(1, J(2,2,0)) == J(2,2,1+0i)
kova: eltype(C((1, 2)))
kova: z = C((1,.), (.,2)); missing(Re(z)) + missing(Im(z))
kova: C(J(2,3,0), (1,2))
kova: C("a")
kova: C(1, 1i)
