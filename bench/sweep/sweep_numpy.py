# numpy.linalg.inv on the same SPD blocks as sweep_bench (best of three).
import time
import numpy as np

for n in (500, 2000):
    T = n + 100
    t = np.arange(T)[:, None]
    j = np.arange(n)[None, :]
    X = ((t * 7 + j * 13 + (t * j) % 11) % 17 - 8).astype(float)
    A = X.T @ X + 50 * np.eye(n)
    best = 1e300
    for _ in range(3):
        t0 = time.perf_counter()
        np.linalg.inv(A)
        best = min(best, time.perf_counter() - t0)
    print("order %5d  numpy.linalg.inv %8.3f s" % (n, best))
