# Peers of bench/cluster/cluster.sh in Python: scipy linkage (average and
# single) and sklearn KMeans (lloyd, n_init = 1, 5 passes from the first
# 10 rows), on the data of the benchmark.
import sys
import time
import warnings
import numpy as np
from scipy.cluster.hierarchy import linkage

N1, N2, NS, NK = (int(a) for a in sys.argv[1:5])
primes = [7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011]


def mk(n, p):
    i = np.arange(1, n + 1, dtype=np.int64)
    return np.column_stack([((i * primes[k]) % 10007) / 10007 + ((i * (k + 4)) % 101) / 997 for k in range(p)])


for n in (N1, N2):
    X = mk(n, 10)
    t = time.perf_counter()
    linkage(X, "average")
    print("scipy linkage average N=%d: %8.3f s" % (n, time.perf_counter() - t))
if NS <= 40000:
    X = mk(NS, 5)
    t = time.perf_counter()
    linkage(X, "single")
    print("scipy linkage single N=%d: %8.3f s" % (NS, time.perf_counter() - t))
try:
    from sklearn.cluster import KMeans
    X = mk(NK, 5)
    warnings.simplefilter("ignore")
    t = time.perf_counter()
    KMeans(n_clusters=10, init=X[:10], n_init=1, max_iter=5, tol=0, algorithm="lloyd").fit(X)
    print("sklearn KMeans N=%d per pass: %8.4f s" % (NK, (time.perf_counter() - t) / 5))
except ImportError:
    print("sklearn not installed")
