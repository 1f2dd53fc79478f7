#!/usr/bin/python3
"""Writes kova_decomp.txt: reference results of numpy 1.24 and scipy 1.10 for
Kova's pivoted QR, singular value and eigen decompositions
(tests/unit/kova_decomp_test.cpp reads them).

The fixtures are built on both sides from closed formulas, so the table holds
only their recipe and the results (0-based i, j; every sum in the order
written here, so the C++ side forms the same bits):

  real    r(i, j, s) = sin(0.37*(i+1)*(j+1) + 0.11*j + s)
  complex r(i, j, s) + 1i * cos(0.53*(i+1)*(j+2) + s)
  rank k  (rank-deficient, real): sum over t = 0..k-1, in order, of
          r(i, t, s) * r(t, j, s + 1)
  sym     (square): a(i, j) + a(j, i), from the real or complex formula, with
          the conjugate of a(j, i) for complex (Hermitian)

Each case is one line "case <what> <kind> <m> <n> <seed> <rank>" (rank 0:
the plain formula), followed by result lines "<name> <count> v1 v2 ...".
Complex numbers are written as two numbers, real part then imaginary part.

  qr:    perm (1-based: column j of A*P is column perm[j] of A; for a
         rank-deficient fixture only the first <rank> entries are checked),
         rdiag (|R[j, j]|)
  svd:   s (descending)
  eigh:  w (ascending)
  eig:   w (eigenvalues, complex; any order), anorm (the 2-norm of A)
"""
import math

import numpy as np
import scipy.linalg as sl


def real(i, j, s):
    return math.sin(0.37 * (i + 1) * (j + 1) + 0.11 * j + s)


def imag(i, j, s):
    return math.cos(0.53 * (i + 1) * (j + 2) + s)


def fixture(kind, m, n, seed, rank, sym):
    a = np.zeros((m, n), dtype=complex if kind == "complex" else float)
    for i in range(m):
        for j in range(n):
            if rank:
                t_sum = 0.0
                for t in range(rank):
                    t_sum += real(i, t, seed) * real(t, j, seed + 1)
                a[i, j] = t_sum
            elif kind == "complex":
                a[i, j] = complex(real(i, j, seed), imag(i, j, seed))
            else:
                a[i, j] = real(i, j, seed)
    if sym:
        a = a + a.conj().T
    return a


def nums(values):
    return " ".join(repr(float(v)) for v in values)


def cnums(values):
    return " ".join(f"{float(v.real)!r} {float(v.imag)!r}" for v in values)


def main():
    out = []

    def case(what, kind, m, n, seed, rank=0):
        out.append(f"case {what} {kind} {m} {n} {seed} {rank}")

    # Pivoted QR: tall and square, real and complex, rank-deficient.
    qr_cases = [("real", 0, 0, 1, 0), ("real", 1, 1, 1, 0), ("real", 3, 2, 1, 0),
                ("real", 7, 3, 2, 0), ("real", 12, 12, 3, 0), ("real", 80, 30, 4, 0),
                ("real", 300, 300, 5, 0), ("real", 60, 40, 6, 7),
                ("complex", 1, 1, 1, 0), ("complex", 5, 3, 2, 0),
                ("complex", 40, 25, 3, 0), ("complex", 120, 120, 4, 0)]
    for kind, m, n, seed, rank in qr_cases:
        a = fixture(kind, m, n, seed, rank, False)
        case("qr", kind, m, n, seed, rank)
        if m and n:
            _, r, p = sl.qr(a, pivoting=True, mode="economic")
            d = np.abs(np.diag(r))
        else:
            p, d = np.zeros(0, dtype=int), np.zeros(0)
        out.append(f"perm {n} " + " ".join(str(k + 1) for k in p))
        out.append(f"rdiag {len(d)} " + nums(d))

    # Singular values: tall, wide, square, rank-deficient.
    svd_cases = [("real", 0, 0, 1, 0), ("real", 0, 3, 1, 0), ("real", 1, 1, 1, 0),
                 ("real", 3, 2, 1, 0), ("real", 2, 3, 2, 0), ("real", 9, 9, 3, 0),
                 ("real", 300, 40, 4, 0), ("real", 40, 300, 5, 0), ("real", 300, 300, 6, 0),
                 ("real", 50, 50, 7, 10), ("real", 30, 70, 8, 4),
                 ("complex", 1, 1, 1, 0), ("complex", 4, 6, 2, 0), ("complex", 6, 4, 3, 0),
                 ("complex", 100, 60, 4, 0), ("complex", 150, 150, 5, 0)]
    for kind, m, n, seed, rank in svd_cases:
        a = fixture(kind, m, n, seed, rank, False)
        case("svd", kind, m, n, seed, rank)
        s = sl.svd(a, compute_uv=False) if m and n else np.zeros(0)
        out.append(f"s {len(s)} " + nums(s))

    # Symmetric and Hermitian eigen systems.
    eigh_cases = [("real", 0, 1), ("real", 1, 1), ("real", 2, 2), ("real", 10, 3),
                  ("real", 100, 4), ("real", 300, 5),
                  ("complex", 1, 1), ("complex", 3, 2), ("complex", 40, 3), ("complex", 150, 4)]
    for kind, n, seed in eigh_cases:
        a = fixture(kind, n, n, seed, 0, True)
        case("eigh", kind, n, n, seed)
        w = sl.eigh(a, eigvals_only=True) if n else np.zeros(0)
        out.append(f"w {len(w)} " + nums(w))

    # General eigen systems.
    eig_cases = [("real", 0, 1, 0), ("real", 1, 1, 0), ("real", 2, 2, 0), ("real", 6, 3, 0),
                 ("real", 50, 4, 0), ("real", 200, 5, 0), ("real", 40, 6, 8),
                 ("complex", 1, 1, 0), ("complex", 5, 2, 0), ("complex", 60, 3, 0),
                 ("complex", 150, 4, 0)]
    for kind, n, seed, rank in eig_cases:
        a = fixture(kind, n, n, seed, rank, False)
        case("eig", kind, n, n, seed, rank)
        if n:
            w, _, _ = sl.eig(a, left=True)
            anorm = np.linalg.norm(a, 2)
        else:
            w, anorm = np.zeros(0, dtype=complex), 0.0
        out.append(f"w {len(w)} " + cnums(w))
        out.append(f"anorm 1 {float(anorm)!r}")

    with open("kova_decomp.txt", "w") as f:
        f.write(f"# numpy {np.__version__}, scipy {__import__('scipy').__version__}; "
                "written by kova_decomp.py\n")
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
