# statsmodels IV2SLS on the data of iv_huber_bench.
import sys, time
import numpy as np
from statsmodels.sandbox.regression.gmm import IV2SLS
n = int(sys.argv[1]) if len(sys.argv) > 1 else 5000000
j = np.arange(1, n + 1, dtype=np.float64)
primes = [7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011, 8017, 8039, 8053, 8059, 8069]
u = (np.mod(j * 104729, 2003) - 1001) / 1001
v = [np.mod(j * p, 1009) / 1009 + (k + 1) / 10 for k, p in enumerate(primes)]
x = v[:10]; z = v[10:]
x[0] = x[0] + 0.5 * z[0] + 0.3 * u; x[1] = x[1] + 0.5 * z[1] - 0.2 * u
y = u + sum((k + 1) * x[k] for k in range(10))
X = np.column_stack(x + [np.ones(n)]); Z = np.column_stack(x[2:] + z + [np.ones(n)])
t = time.perf_counter(); IV2SLS(y, X, Z).fit(); print("%-34s %8.3f" % ("IV2SLS", time.perf_counter() - t))
