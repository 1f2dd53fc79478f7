#!/usr/bin/python3
"""numpy's side of bench/kova_linalg/lu_chol.sh: the same matrices, the same
LAPACK routines, best of three. usage: lu_chol_numpy.py N. Prints one line
per row, "name seconds", then the libraries numpy loaded."""
import sys

import numpy as np
from peer import best, loaded



n = int(sys.argv[1])
i = np.arange(1, n + 1, dtype=float)
S = np.sin(i[:, None] + 2 * i[None, :])
A0 = S + S.T + n * np.eye(n)
G0 = S + n * np.eye(n)
b0 = np.cos(i)[:, None]
B0 = np.cos(i[:, None] + 3 * i[None, :])
rows = [
    ("cholesky(A)", lambda: np.linalg.cholesky(A0)),
    ("solve(A,b)", lambda: np.linalg.solve(G0, b0)),
    ("solve(A,B)", lambda: np.linalg.solve(G0, B0)),
]
for name, f in rows:
    print(name, best(f))
print("numpy loaded:", loaded())
