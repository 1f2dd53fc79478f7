#!/usr/bin/python3
"""numpy's side of cross.sh: X = sin(i + 2j), 10,000 x n for n = 200 and
400; X.T @ X, the same with a column of ones, centred, and X.T @ X again (the
peer of the compensated sums); best of 3. The first line names the BLAS
library numpy loaded."""

import numpy as np
from peer import best, loaded



X = np.zeros((1, 1))
_ = X.T @ X
print("BLAS loaded: " + loaded())
for n in (200, 400):
    i = np.arange(1, 10001, dtype=float)[:, None]
    j = np.arange(1, n + 1, dtype=float)[None, :]
    X = np.sin(i + 2 * j)
    Xc = np.column_stack([X, np.ones(10000)])
    m = X.mean(axis=0)
    print("n=%d X.T@X %.4f" % (n, best(lambda: X.T @ X)))
    print("n=%d ones %.4f" % (n, best(lambda: Xc.T @ Xc)))
    print("n=%d centred %.4f" % (n, best(lambda: (X - m).T @ (X - m))))
    print("n=%d X.T@X %.4f" % (n, best(lambda: X.T @ X)))
