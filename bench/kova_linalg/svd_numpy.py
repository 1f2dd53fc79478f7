#!/usr/bin/python3
"""numpy's side of bench/kova_linalg/svd.sh: the same matrices, the same LAPACK
routines, best of three. usage: svd_numpy.py N. Prints one line per
row, "name seconds", then the libraries numpy loaded."""
import sys

import numpy as np
from peer import best, loaded



n = int(sys.argv[1])
i = np.arange(1, n + 1, dtype=float)
# a(i, j) = sin(0.37*i*j + 0.11*(j-1)), i and j from 1: no structure LAPACK
# could exploit (no clustered or zero singular values).
A = np.sin(0.37 * np.outer(i, i) + 0.11 * (i - 1))
rows = [
    ("svd(A)", lambda: np.linalg.svd(A)),
    ("svd(A,compute_uv=False)", lambda: np.linalg.svd(A, compute_uv=False)),
]
for name, f in rows:
    print(name, best(f))
print("numpy loaded:", loaded())
