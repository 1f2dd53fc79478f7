#!/usr/bin/python3
"""Writes tests/script/kova/fixtures/baselib.do.in: the inputs and numpy's
results for the tests of the Kova base library (tests/script/kova/la_baselib.do
and baselib.do).

The small fixtures are drawn from numpy's generator with a fixed seed and
written in full (17 significant digits); the large data matrix of the
statistics is built on both sides from a closed formula, so only its results
are written:

  X[i, j] = 10*(j+1) + (j+1) * sin(0.37*(i+1)*(j+1) + 0.11*j),  i = 0..n-1, j = 0..4
  w[i]    = 1 + (i mod 3)

numpy's singular vectors and eigenvectors are fixed only up to sign (phase),
so the tests compare them through |column products|; eigenvalues of a
general matrix are compared as a set.
"""
import math
import os

import numpy as np

rng = np.random.default_rng(73)
out = []


def num(x):
    if isinstance(x, complex) or np.iscomplexobj(x):
        x = complex(x)
        return "(%s%+.17gi)" % (repr(float(x.real)), x.imag) if x.imag else repr(float(x.real))
    return repr(float(x))


def mat(name, a):
    a = np.atleast_2d(np.asarray(a))
    if a.size == 0:
        out.append("%s = J(%d, %d, .)" % (name, a.shape[0], a.shape[1]))
        return
    rows = [", ".join(num(v) for v in r) for r in a]
    out.append("%s = (%s)" % (name, " \\\n    ".join(rows)))


def col(name, v):
    mat(name, np.asarray(v).reshape(-1, 1))


# Cholesky: a random positive definite matrix, and a Hermitian one.
M = rng.standard_normal((6, 6))
S = M @ M.T + 6 * np.eye(6)
mat("Spd", S)
mat("SpdL", np.linalg.cholesky(S))
Mc = rng.standard_normal((4, 4)) + 1j * rng.standard_normal((4, 4))
H = Mc @ Mc.conj().T + 4 * np.eye(4)
mat("Hpd", H)
mat("HpdL", np.linalg.cholesky(H))

# LU: a general square system and its determinant; a complex one.
G = rng.standard_normal((7, 7))
B = rng.standard_normal((7, 2))
mat("G", G)
mat("GB", B)
mat("GX", np.linalg.solve(G, B))
mat("Gdet", np.linalg.det(G))
mat("Ginv", np.linalg.inv(G))
Gc = rng.standard_normal((3, 3)) + 1j * rng.standard_normal((3, 3))
bc = rng.standard_normal((3, 1))
mat("Gc", Gc)
mat("Gcb", bc)
mat("GcX", np.linalg.solve(Gc, bc))

# Ill conditioned: the Hilbert matrix of order 8 (condition about 1.5e10).
Hb = np.array([[1.0 / (i + j + 1) for j in range(8)] for i in range(8)])
mat("Hilb", Hb)
col("Hilbb", np.ones(8))
col("HilbX", np.linalg.solve(Hb, np.ones(8)))
mat("Hilbcond", np.linalg.cond(Hb))
mat("Hilbdet", np.linalg.det(Hb))

# Least squares, singular values and generalised inverse of a tall matrix.
T = rng.standard_normal((9, 4))
y = rng.standard_normal((9, 1))
mat("T", T)
mat("Ty", y)
mat("TX", np.linalg.lstsq(T, y, rcond=None)[0])
U, s, Vt = np.linalg.svd(T, full_matrices=False)
mat("TU", U)
col("Ts", s)
mat("TVt", Vt)
mat("Tpinv", np.linalg.pinv(T))
# The same for a wide matrix.
W = rng.standard_normal((3, 5))
mat("W", W)
U, s, Vt = np.linalg.svd(W, full_matrices=False)
mat("WU", U)
col("Ws", s)
mat("WVt", Vt)
mat("Wpinv", np.linalg.pinv(W))

# Rank deficient: 8 x 5 of rank 3.
R = rng.standard_normal((8, 3)) @ rng.standard_normal((3, 5))
mat("Rd", R)
mat("Rdrank", np.linalg.matrix_rank(R))
mat("Rdpinv", np.linalg.pinv(R))
mat("Rdrankfull", np.linalg.matrix_rank(T))

# Symmetric eigen system: values descending, vectors up to sign.
w_, V = np.linalg.eigh(S)
mat("SpdL_eig", w_[::-1])
mat("SpdX_eig", V[:, ::-1])
# General eigen system of a real non-symmetric matrix (complex pairs).
E = rng.standard_normal((5, 5))
mat("E", E)
mat("Evals", np.linalg.eigvals(E))

# Statistics of the formula matrix.
n = 100000
i = np.arange(n, dtype=float)[:, None]
j = np.arange(5, dtype=float)[None, :]
X = 10 * (j + 1) + (j + 1) * np.sin(0.37 * (i + 1) * (j + 1) + 0.11 * j)
w = 1 + (np.arange(n) % 3)
mat("Xmean", X.mean(axis=0))
mat("Xvar", np.cov(X, rowvar=False))
mat("Xcorr", np.corrcoef(X, rowvar=False))
mat("Xwmean", np.average(X, axis=0, weights=w))
mat("Xwvar", np.cov(X, rowvar=False, fweights=w))

# Sorting: 3 columns, the third the row number; keys (2, -1), stable.
Z = np.column_stack([rng.integers(0, 3, 20), rng.integers(0, 3, 20), np.arange(1, 21)]).astype(float)
mat("Z", Z)
perm = np.lexsort((-Z[:, 0], Z[:, 1]))
mat("Zsorted", Z[perm])
# Distinct rows.
Q = rng.integers(0, 3, (40, 2)).astype(float)
mat("Q", Q)
mat("Quniq", np.unique(Q, axis=0))

here = os.path.dirname(os.path.abspath(__file__))
path = os.path.join(here, "..", "script", "kova", "fixtures", "baselib.do.in")
with open(path, "w") as f:
    f.write("* Written by tests/oracles/kova_baselib.py (numpy %s); do not edit.\n" % np.__version__)
    f.write("kova:\n")
    for line in out:
        f.write(line + "\n")
    f.write("end\n")
