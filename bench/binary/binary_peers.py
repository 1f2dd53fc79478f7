#!/usr/bin/python3
"""Peers of the binary-model benchmark on the same data: statsmodels Logit
and Probit fit(method="newton"), and numpy X @ b on 10 N rows for the
prediction. Prints "<case> <seconds>"."""
import sys
import time
import numpy as np
import statsmodels.api as sm

n = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
j = np.arange(1, n + 1, dtype=np.int64)
primes = [7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011]
X = np.empty((n, 10))
for k in range(1, 11):
    X[:, k - 1] = ((j * primes[k - 1]) % 1009) / 1009.0 + k / 10.0
eta = 0.5 * (X[:, 0] - X[:, 1]) + 0.3 * (X[:, 2] - X[:, 3]) - 0.2 * (X[:, 4] - X[:, 5]) + \
    0.1 * (X[:, 6] - X[:, 7] + X[:, 8] - X[:, 9])
y = (((j * 104729) % 2003) / 2003.0 < 1 / (1 + np.exp(-eta))).astype(float)
Xc = sm.add_constant(X, prepend=False)


def timed(name, f):
    t0 = time.perf_counter()
    r = f()
    print("%-34s %8.3f" % (name, time.perf_counter() - t0), flush=True)
    return r


lf = timed("statsmodels Logit newton", lambda: sm.Logit(y, Xc).fit(method="newton", disp=0, tol=1e-8))
timed("statsmodels Probit newton", lambda: sm.Probit(y, Xc).fit(method="newton", disp=0, tol=1e-8))
Xb = np.tile(Xc, (10, 1))
b = lf.params
timed("numpy X @ b (10 N)", lambda: Xb @ b)
