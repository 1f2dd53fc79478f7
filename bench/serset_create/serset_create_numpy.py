"""The numpy side of bench/serset_create: the same two columns written as
interleaved records with tofile, and ordered by x (stable argsort, gather)
before writing. usage: serset_create_numpy.py N WORKDIR"""
import sys
import time

import numpy as np

n = int(sys.argv[1])
work = sys.argv[2]
i = np.arange(1, n + 1, dtype=np.float64)
x = np.mod(i * 7919, 100003) / 100003 * 10
y = np.mod(i * 104729, 2003) / 2003

t = time.perf_counter()
rec = np.empty((n, 2))
rec[:, 0] = x
rec[:, 1] = y
rec.tofile(f"{work}/np.bin")
print(f"numpy tofile {time.perf_counter() - t:9.3f}")

t = time.perf_counter()
order = np.argsort(x, kind="stable")
rec = np.empty((n, 2))
rec[:, 0] = x[order]
rec[:, 1] = y[order]
rec.tofile(f"{work}/np_sorted.bin")
print(f"numpy argsort_gather_tofile {time.perf_counter() - t:9.3f}")
