#!/usr/bin/python3
"""Peers of the regression benchmark on the same data: statsmodels OLS fit(),
fit(cov_type="HC1"), fit(cov_type="cluster"), WLS for the aweights, and
numpy.linalg.lstsq. Prints "<case> <seconds>" and the BLAS in use."""
import sys
import time
import numpy as np
import statsmodels.api as sm

n = int(sys.argv[1]) if len(sys.argv) > 1 else 10000000
j = np.arange(1, n + 1, dtype=np.int64)
primes = [7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011]
y = ((j * 104729) % 2003 - 1001) / 1001.0
X = np.empty((n, 10))
for k in range(1, 11):
    X[:, k - 1] = ((j * primes[k - 1]) % 1009) / 1009.0 + k / 10.0
    y = y + k * X[:, k - 1]
w = 1.0 + j % 7
g = (j * 31) % 1000
Xc = sm.add_constant(X)


def timed(name, f):
    t0 = time.perf_counter()
    f()
    print("%-34s %8.3f" % (name, time.perf_counter() - t0), flush=True)


timed("numpy lstsq", lambda: np.linalg.lstsq(Xc, y, rcond=None))
timed("statsmodels OLS fit()", lambda: sm.OLS(y, Xc).fit())
timed("statsmodels WLS fit() (aw)", lambda: sm.WLS(y, Xc, weights=w).fit())
timed("statsmodels OLS fit(HC1)", lambda: sm.OLS(y, Xc).fit(cov_type="HC1"))
timed("statsmodels OLS fit(cluster)", lambda: sm.OLS(y, Xc).fit(cov_type="cluster", cov_kwds={"groups": g}))
