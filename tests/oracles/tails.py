#!/usr/bin/env python3
"""Reference values of the lower tails of cloglog(), invcloglog() and
binormal() for tests/unit/tails_test.cpp, computed with mpmath at 50
digits from the exact double arguments; prints the table rows."""
import mpmath

mpmath.mp.dps = 50
M = mpmath.mpf


def invcloglog(x):
    return -mpmath.expm1(-mpmath.exp(M(x)))


def cloglog(p):
    return mpmath.log(-mpmath.log1p(-M(p)))


def binormal(h, k, r):
    # P(X < h, Y < k) = integral to h of phi(x) Phi((k - r x) / sqrt(1 - r^2))
    h, k, r = M(h), M(k), M(r)
    s = mpmath.sqrt(1 - r * r)
    f = lambda x: mpmath.npdf(x) * mpmath.ncdf((k - r * x) / s)
    return mpmath.quad(f, [-mpmath.inf, h - 12, h - 4, h - 1, h])


def row(name, args, v):
    print('    {"%s", {%s}, %s},' % (name, ", ".join(repr(float(a)) for a in args), mpmath.nstr(v, 17)))


for x in [-700, -100, -38, -30, -20, -10, -3, -1, -0.1, 0, 0.5, 1, 2, 3.5]:
    row("invcloglog", [x], invcloglog(x))
for p in [1e-300, 1e-20, 1e-17, 1e-15, 1e-10, 1e-5, 0.01, 0.3, 0.9, 0.999, 1 - 2.0**-40]:
    row("cloglog", [p], cloglog(p))
for h, k, r in [(-6, -6, 0.5), (-6.5, 0, 0.2), (-5.5, -4, 0.2), (-6, -6, 0.8), (-6.5, -3, 0.95),
                (-4, -6, 0.99), (-5, -6, 0.5), (-7, -3, 0.2), (-4.5, -3, -0.2), (-3, -3, -0.5),
                (-2, -5, -0.2), (-6, 2, -0.5)]:
    row("binormal", [h, k, r], binormal(h, k, r))
