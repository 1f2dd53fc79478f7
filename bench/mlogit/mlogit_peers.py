#!/usr/bin/python3
"""Peer of the multinomial-logit benchmark on the same data: statsmodels
MNLogit fit(method="newton"). Prints "<case> <seconds>"."""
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
u = (((j * 104729) % 2003) + 0.5) / 2003.0
x = [None] + [X[:, k] for k in range(10)]
e2 = np.exp(0.5 * (x[1] - x[2]) + 0.2 * x[3])
e3 = np.exp(-0.3 * (x[4] - x[5]) + 0.1 * x[6] - 0.2)
e4 = np.exp(0.4 * (x[7] - x[8]) - 0.1 * x[9] + 0.1)
e5 = np.exp(0.2 * (x[10] - x[1]) + 0.3 * x[2] - 0.4)
s = 1 + e2 + e3 + e4 + e5
y = 1 + (u > 1 / s) + (u > (1 + e2) / s) + (u > (1 + e2 + e3) / s) + (u > (1 + e2 + e3 + e4) / s)
Xc = sm.add_constant(X, prepend=False)
t0 = time.perf_counter()
sm.MNLogit(y, Xc).fit(method="newton", disp=0, tol=1e-8)
print("%-34s %8.3f" % ("statsmodels MNLogit newton", time.perf_counter() - t0), flush=True)
