#!/usr/bin/env python3
"""Reference results for Kova's Cholesky and LU built-ins from numpy and
scipy (numpy.linalg.cholesky, scipy.linalg.lu_factor, numpy.linalg.solve,
numpy.linalg.inv), written to kova_lu_chol.txt beside this script, which
tests/unit/kova_lu_chol_test.cpp reads.

Fixtures are built on both sides from closed formulas (i, j from 1; the
sines and cosines through the C library, math.sin/math.cos):
  spd   n x n   sin(i + j) + n [i = j]
  hpd   n x n   sin(i + j) + 2n [i = j]  +  i sin(i - j)
  indef n x n   sin(i + j)                        (not positive definite)
  gen   m x n   sin(i j + 1) + cos(i + 2j) / 2
  genc  m x n   sin(i j + 1)  +  i cos(i + 2j)
  rank  m x n   as gen, with the last two columns 0
  rhs   n x k   cos(i + 3j)                       (complex: + i sin(2i - j))

Each case is a line "case NAME BUILTIN KIND M N [RHSK]" followed by field
lines "FIELD COUNT v1 v2 ...": a matrix result is given in full ("full",
row by row; complex: the real parts, then the imaginary parts) up to order
60, else as its diagonal, first column and last row ("diag", "col1",
"rowlast", real parts and then imaginary parts for complex); "piv" the
1-based pivots, "flag" the returned flag (-1 none), "dm" the blocked
indicator, "fail" 1 where numpy refuses the Cholesky factorisation, "scale"
the size that tolerances are relative to (largest modulus times the
condition number for solutions and inverses).
usage: python3 kova_lu_chol.py
"""
import math
import os

import numpy as np
import scipy.linalg as sl


def fixture(kind, m, n):
    a = np.zeros((m, n), dtype=complex if kind in ("hpd", "genc") else float)
    for i in range(1, m + 1):
        for j in range(1, n + 1):
            if kind == "spd":
                v = math.sin(i + j) + (n if i == j else 0)
            elif kind == "hpd":
                v = complex(math.sin(i + j) + (2 * n if i == j else 0), math.sin(i - j))
            elif kind == "indef":
                v = math.sin(i + j)
            elif kind == "gen":
                v = math.sin(i * j + 1) + math.cos(i + 2 * j) / 2
            elif kind == "genc":
                v = complex(math.sin(i * j + 1), math.cos(i + 2 * j))
            elif kind == "rank":
                v = math.sin(i * j + 1) + math.cos(i + 2 * j) / 2 if j < n - 1 else 0.0
            a[i - 1, j - 1] = v
    return a


def rhs(n, k, cx):
    b = np.zeros((n, k), dtype=complex if cx else float)
    for i in range(1, n + 1):
        for j in range(1, k + 1):
            b[i - 1, j - 1] = complex(math.cos(i + 3 * j), math.sin(2 * i - j)) if cx else math.cos(i + 3 * j)
    return b


def fmt(x):
    return repr(float(x))


def field(out, name, values):
    values = list(values)
    out.append(name + " " + str(len(values)) + "".join(" " + fmt(v) for v in values))


def planes(v):
    v = np.asarray(v)
    if np.iscomplexobj(v):
        return list(v.real.ravel()) + list(v.imag.ravel())
    return list(v.ravel())


def matrix_fields(out, a):
    if max(a.shape) <= 60:
        field(out, "full", planes(a))
    else:
        field(out, "diag", planes(np.diag(a)))
        field(out, "col1", planes(a[:, 0]))
        field(out, "rowlast", planes(a[-1, :]))


# The singularity rule of the LU built-ins on a factored diagonal.
def singular(lu, tol=1.0):
    d = np.abs(np.diag(lu))
    thr = tol * 1e-13 * d.sum() / len(d) if tol > 0 else -tol
    return bool((d < thr).any())


# LAPACK's block size for GETRF and GETRI (ILAENV's answer in the
# reference library for every order).
NB = 64


def main():
    out = []
    for kind, n in [("spd", 1), ("spd", 2), ("spd", 3), ("spd", 10), ("spd", 57), ("spd", 300),
                    ("hpd", 1), ("hpd", 2), ("hpd", 9), ("hpd", 40), ("hpd", 300),
                    ("indef", 2), ("indef", 5)]:
        a = fixture(kind, n, n)
        out.append(f"case chol_{kind}{n} _cholesky {kind} {n} {n}")
        try:
            l = np.linalg.cholesky(a)
            field(out, "fail", [0])
            field(out, "scale", [np.abs(l).max()])
            matrix_fields(out, l)
        except np.linalg.LinAlgError:
            field(out, "fail", [1])
    for kind, m, n in [("gen", 1, 1), ("gen", 2, 2), ("gen", 3, 3), ("gen", 10, 10), ("gen", 60, 60),
                       ("gen", 300, 300), ("gen", 7, 4), ("gen", 4, 7), ("gen", 70, 66), ("rank", 6, 6),
                       ("genc", 10, 10), ("genc", 5, 3), ("genc", 80, 80)]:
        a = fixture(kind, m, n)
        lu, piv = sl.lu_factor(a)
        k = min(m, n)
        out.append(f"case lud_{kind}{m}x{n} _lud2_la {kind} {m} {n}")
        field(out, "scale", [np.abs(lu).max()])
        field(out, "piv", [p + 1 for p in piv[:k]])
        field(out, "dm", [1 if 1 < NB < k else 0])
        matrix_fields(out, lu)
    for kind, n, k in [("gen", 1, 1), ("gen", 3, 2), ("gen", 10, 2), ("gen", 60, 3), ("gen", 300, 2),
                       ("genc", 10, 3), ("rank", 6, 2)]:
        a = fixture(kind, n, n)
        b = rhs(n, k, kind == "genc")
        lu, _ = sl.lu_factor(a)
        out.append(f"case solve_{kind}{n} _lusolve_la {kind} {n} {n} {k}")
        if singular(lu):
            field(out, "flag", [1])
            continue
        x = np.linalg.solve(a, b)
        field(out, "flag", [0])
        field(out, "scale", [np.abs(x).max() * np.linalg.cond(a)])
        field(out, "full", planes(x))
    for kind, n in [("gen", 1), ("gen", 3), ("gen", 10), ("gen", 60), ("gen", 100), ("genc", 10), ("rank", 6)]:
        a = fixture(kind, n, n)
        lu, _ = sl.lu_factor(a)
        out.append(f"case inv_{kind}{n} _luinv_la {kind} {n} {n}")
        if singular(lu):
            field(out, "flag", [1])
            continue
        ai = np.linalg.inv(a)
        field(out, "flag", [0])
        field(out, "dm", [1 if 2 <= NB < n else 0])
        field(out, "scale", [np.abs(ai).max() * np.linalg.cond(a)])
        matrix_fields(out, ai)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kova_lu_chol.txt")
    with open(path, "w") as f:
        f.write(f"# numpy {np.__version__}, scipy {__import__('scipy').__version__}: kova_lu_chol.py\n")
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
