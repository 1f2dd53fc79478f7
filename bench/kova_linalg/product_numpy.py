#!/usr/bin/python3
"""numpy's side of bench/kova_linalg/product.sh: A @ B on the same n x n
matrices, best of three. usage: product_numpy.py N. Prints "A@B seconds",
then the libraries numpy loaded."""
import sys

import numpy as np
from peer import best, loaded

n = int(sys.argv[1])
i = np.arange(1, n + 1, dtype=float)
# a(i, j) = sin(i + 2j), b(i, j) = cos(0.5 i - j), i and j from 1.
A = np.sin(i[:, None] + 2 * i[None, :])
B = np.cos(0.5 * i[:, None] - i[None, :])
C = None


def product():
    global C
    C = A @ B


print("A@B", best(product))
print("check", C[0, 0], C[-1, -1])
print("numpy loaded:", loaded())
