#!/usr/bin/python3
"""numpy's side of bench/kova_linalg/product.sh: A @ B on the same n x n
matrices, best of three. usage: product_numpy.py N. Prints "A@B seconds",
then the libraries numpy loaded."""
import sys
import time

import numpy as np

n = int(sys.argv[1])
i = np.arange(1, n + 1, dtype=float)
# a(i, j) = sin(i + 2j), b(i, j) = cos(0.5 i - j), i and j from 1.
A = np.sin(i[:, None] + 2 * i[None, :])
B = np.cos(0.5 * i[:, None] - i[None, :])
t = []
for _ in range(3):
    t0 = time.perf_counter()
    C = A @ B
    t.append(time.perf_counter() - t0)
print("A@B", min(t))
print("check", C[0, 0], C[-1, -1])
libs = sorted({l.split()[-1] for l in open("/proc/self/maps") if "blas" in l or "lapack" in l})
print("numpy loaded:", " ".join(libs))
