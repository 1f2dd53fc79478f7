# Reference values for tests/script/stats/panel/xtllcalc_recovery.do: the
# posterior mean and standard deviation of the random intercept of two
# Poisson panels (sigma_u = 1), by adaptive integration with scipy.
# Run from the repository root:
#   /usr/bin/python3 tests/oracles/re_adapt_recovery.py > tests/oracles/re_adapt_recovery.txt
# Panel A: counts 0 1 2 1, linear predictor 0.
# Panel B: 200 counts of 1000, linear predictor ln(1000) - .01.
import numpy as np
from scipy import integrate
from scipy.special import gammaln


def moments(y, xb, lo, hi):
    y = np.asarray(y, float)
    xb = np.asarray(xb, float)

    def S(u):
        z = xb + u
        return np.sum(y * z - np.exp(z) - gammaln(y + 1))

    # the log integrand at its mode keeps the exponentials in range
    us = np.linspace(lo, hi, 20001)
    c = max(S(u) - u * u / 2 for u in us)
    pts = [us[np.argmax([S(u) - u * u / 2 for u in us])]]

    def q(g):
        return integrate.quad(lambda u: g(u) * np.exp(S(u) - u * u / 2 - c), lo, hi, points=pts, epsabs=0,
                              epsrel=1e-12, limit=500)[0]

    m0 = q(lambda u: 1.0)
    mean = q(lambda u: u) / m0
    return mean, np.sqrt(q(lambda u: (u - mean) ** 2) / m0)


a = moments([0, 1, 2, 1], [0] * 4, -12, 12)
b = moments([1000] * 200, [np.log(1000) - .01] * 200, -.2, .2)
print("global hA = %.17g" % a[0])
print("global sA = %.17g" % a[1])
print("global hB = %.17g" % b[0])
print("global sB = %.17g" % b[1])
