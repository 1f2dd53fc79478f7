#!/usr/bin/python3
"""Writes kova_cross.txt: reference results for Kova's cross products and
sweep inverse, computed with numpy (and math.fsum for the compensated forms).

Inputs are built on both sides from closed formulas whose every operation is
a correctly rounded IEEE operation, so the unit test (tests/unit/
kova_cross_oracle_test.cpp) makes the same doubles. Missing values follow a
pattern of their own; numpy works on the complete rows only.

One line per case: name rows cols, then the elements row by row (%.17g).
The plain forms are compared at 1e-12 of the result's scale, the compensated
forms within 2 ulp of math.fsum of the same rounded products, invsym at
1e-10.

Run from this folder: /usr/bin/python3 kova_cross.py (numpy 1.24)
"""
import math

import numpy as np

N = 1000


def xval(i, j):
    if (i * 13 + j * 7) % 97 == 0:
        return None
    return ((i * 37 + j * 101) % 1000 - 500) / 64 + ((i + 3 * j) % 7) / 3


def zval(i, j):
    if (i * 11 + j * 5) % 89 == 0:
        return None
    return ((i * 53 + j * 29) % 800 - 400) / 32 + ((2 * i + j) % 5) / 7


def wval(i):
    if i % 101 == 50:
        return None
    return 0.5 + (i % 9) / 4


def bigval(i, j):
    v = xval(i, j)
    return None if v is None else v + 1e6


X = [[xval(i, j) for j in range(4)] for i in range(N)]
Z = [[zval(i, j) for j in range(3)] for i in range(N)]
XB = [[bigval(i, j) for j in range(2)] for i in range(N)]
W = [wval(i) for i in range(N)]
XM = [0.5, -1.25, 2.0, 0.1, 0.25]  # last entry: the constant's mean
ZM = [1.0, -2.0, 0.3]
XBM = [1e6 + 0.5, 1e6 - 0.25]


def rows_used(*cols):
    """Indices of the rows where every given column list has no None."""
    out = []
    for i in range(N):
        if all(all(v is not None for v in c[i]) for c in cols):
            out.append(i)
    return out


def dev(row, means, const, cx):
    d = [v - m for v, m in zip(row, means)] if means else list(row)
    if const:
        d.append(cx)
    return d


def plain(Xs, Zs, w, xm, zm, xc, zc, cx=1.0, cz=1.0):
    """numpy (X - x)' diag(w) (Z - z) over the complete rows."""
    use = [i for i in rows_used(Xs, Zs) if w is None or w[i] is not None]
    A = np.array([dev(Xs[i], xm, xc, cx) for i in use])
    B = np.array([dev(Zs[i], zm, zc, cz) for i in use])
    ww = np.array([1.0 if w is None else w[i] for i in use])
    return (A * ww[:, None]).T @ B


def comp(Xs, Zs, w, xm, zm, xc, zc, sym, cx=1.0, cz=1.0):
    """math.fsum of the products the kernels form, in their rounding."""
    use = [i for i in rows_used(Xs, Zs) if w is None or w[i] is not None]
    dx = [dev(Xs[i], xm, xc, cx) for i in use]
    dz = [dev(Zs[i], zm, zc, cz) for i in use]
    ws = [1.0 if w is None else w[i] for i in use]
    m, o = len(dx[0]), len(dz[0])
    R = np.zeros((m, o))
    for r in range(m):
        for c in range(o):
            if sym:
                j, k = max(r, c), min(r, c)
                # element (j, k) of the lower triangle: x_k * (w * x_j)
                prods = [dx[q][k] * (dx[q][j] * ws[q] if w is not None else dx[q][j]) for q in range(len(use))]
            else:
                prods = [(dx[q][r] * ws[q]) * dz[q][c] for q in range(len(use))]
            R[r, c] = math.fsum(prods)
    return R


def sym_sweep_expected(A, keep):
    """The inverse of the kept rows and columns, zeros elsewhere."""
    n = A.shape[0]
    R = np.zeros((n, n))
    sub = np.linalg.inv(A[np.ix_(keep, keep)])
    R[np.ix_(keep, keep)] = sub
    return R


def spd(n, shift):
    B = np.array([[((i * 7 + j * 3) % 11 - 5) / 4 + ((i + j) % 3) / 3 for j in range(n)] for i in range(n + 2)])
    return B.T @ B + shift * np.eye(n)


cases = []
cases.append(("cross_xz", plain(X, Z, None, None, None, False, False)))
cases.append(("cross_xx", plain(X, X, None, None, None, False, False)))
cases.append(("cross_xwx_c", plain(X, X, W, None, None, True, True)))
cases.append(("cross_xwz_c", plain(X, Z, W, None, None, True, True)))
cases.append(("crossdev_xwz", plain(X, Z, W, XM[:4], ZM, True, False, cx=1 - XM[4])))
cases.append(("crossdev_xx", plain(X, X, None, XM[:4], XM[:4], False, False)))
cases.append(("quadcross_xwz", comp(X, Z, W, None, None, False, False, False)))
cases.append(("quadcross_xx_c", comp(X, X, None, None, None, True, True, True)))
cases.append(("quadcrossdev_xwx_c", comp(X, X, W, XM[:4], XM[:4], True, True, True, cx=1 - XM[4])))
cases.append(("quadcrossdev_big", comp(XB, XB, None, XBM, XBM, False, False, True)))
cases.append(("quadcross_big_z", comp(XB, Z, None, None, None, True, False, False)))

A5 = spd(5, 1.0)
A12 = spd(12, 0.5)
# Column 4 of the data is column 1 plus column 2: the 4th row and column
# depend on the first two and are dropped when swept in natural order.
D = np.array([[((i * 5 + j * 11) % 13 - 6) / 8 for j in range(3)] for i in range(9)])
D = np.column_stack([D, D[:, 0] + D[:, 1]])
A4 = D.T @ D
cases.append(("invsym_a5", A5))
cases.append(("invsym_a5_r", np.linalg.inv(A5)))
cases.append(("invsym_a12", A12))
cases.append(("invsym_a12_r", np.linalg.inv(A12)))
cases.append(("invsym_a4", A4))
cases.append(("invsym_a4_r", sym_sweep_expected(A4, [0, 1, 2])))
cases.append(("invsym_a4_o", sym_sweep_expected(A4, [1, 2, 3])))  # order (4, 3, 2)

with open("kova_cross.txt", "w") as out:
    out.write("# name rows cols elements (row by row); written by kova_cross.py\n")
    for name, R in cases:
        out.write("%s %d %d %s\n" % (name, R.shape[0], R.shape[1], " ".join("%.17g" % v for v in R.ravel())))
