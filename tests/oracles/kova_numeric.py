#!/usr/bin/python3
"""Writes kova_numeric.txt: fixtures and numpy 1.24 / scipy 1.10 results for
the Kova built-ins _ghk, ghalton, _fft, _invfft, chebyeval, _svd_2 and
ginvr, which tests/unit/kova_numeric_test.cpp reads. Run it from this
folder with Debian's python3 (python3-numpy, python3-scipy).

Line kinds (numbers separated by blanks, doubles in 17 significant digits):
  ghk d piv x[d] V[d*d] P dP[d]          scipy multivariate_normal.cdf (norm.cdf
                                         for d = 1) and dP/dx_k from the
                                         conditional distribution given x_k
  halton n base u0 v[n]                  qmc.Halton (unscrambled), or the exact
                                         radical inverse for bases that are not
                                         prime
  fft n re[n] im[n] fre[n] fim[n] ire[n] iim[n]
                                         _fft: n * ifft(z); _invfft: fft(z) / n
  cheb m c[m] a b k t[k] y[k]            chebval((2t - a - b)/(b - a), c with
                                         its first coefficient halved)
  svd m n A[m*n] s[n]                    svd(A, compute_uv=False), descending
  ginv m n A[m*n] X[n*m]                 pinv(A, rcond=1e-6)
Missing limits are written as '.'. Matrices are row by row.
"""
from fractions import Fraction

import numpy as np
from numpy.polynomial import chebyshev
from scipy.stats import multivariate_normal, norm, qmc

rng = np.random.default_rng(20261217)
out = []


def f(v):
    return "." if v is None or (isinstance(v, float) and np.isinf(v)) else repr(float(v))


def emit(kind, *parts):
    words = [kind]
    for p in parts:
        if isinstance(p, (list, tuple, np.ndarray)):
            words += [f(v) for v in np.ravel(p)]
        else:
            words.append(str(p) if isinstance(p, int) else f(p))
    out.append(" ".join(words))


# --- GHK -------------------------------------------------------------------

def mvncdf(x, V):
    d = len(x)
    if d == 0:
        return 1.0
    if d == 1:
        return norm.cdf(x[0] / np.sqrt(V[0, 0]))
    return multivariate_normal.cdf(x, mean=np.zeros(d), cov=V, maxpts=4000000 * d,
                                   abseps=1e-9, releps=1e-9)


def dprob(x, V):
    """dP/dx_k = phi(x_k; V_kk) * P(Y_-k <= x_-k | Y_k = x_k)."""
    d = len(x)
    g = np.zeros(d)
    for k in range(d):
        if np.isinf(x[k]):
            continue
        s = np.sqrt(V[k, k])
        o = [j for j in range(d) if j != k]
        mu = V[o, k] * x[k] / V[k, k]
        C = V[np.ix_(o, o)] - np.outer(V[o, k], V[k, o]) / V[k, k]
        xo = np.array([x[j] for j in o]) - mu
        keep = [i for i in range(len(o)) if not np.isinf(xo[i])]
        cond = mvncdf(xo[keep], C[np.ix_(keep, keep)])
        g[k] = norm.pdf(x[k] / s) / s * cond
    return g


def ghk_case(x, V, piv):
    x = np.array(x, dtype=float)
    V = np.array(V, dtype=float)
    fin = ~np.isinf(x)
    xs, Vs = x[fin], V[np.ix_(fin, fin)]
    P = mvncdf(xs, Vs)
    g = np.zeros(len(x))
    g[fin] = dprob(xs, Vs)
    emit("ghk", len(x), piv, [None if np.isinf(v) else v for v in x], V, P, g)


def corr(d, rho):
    return (1 - rho) * np.eye(d) + rho * np.ones((d, d))


for x, v in [(0.0, 1.0), (1.5, 4.0), (-2.0, 0.25), (-7.5, 1.0), (3.0, 9.0)]:
    ghk_case([x], [[v]], 1)
ghk_case([0.0, 0.0], np.eye(2), 1)
ghk_case([0.5, -0.3], [[1.0, 0.6], [0.6, 2.0]], 1)
ghk_case([1.0, 0.5, -0.2], corr(3, 0.5), 1)
ghk_case([0.3, 1.2, -0.4, 0.8], [[2.0, 0.5, 0.3, -0.2], [0.5, 1.0, 0.1, 0.0],
                                 [0.3, 0.1, 1.5, 0.4], [-0.2, 0.0, 0.4, 1.0]], 1)
B = rng.normal(size=(6, 6))
ghk_case(list(rng.normal(size=6) + 0.5), B @ B.T + 6 * np.eye(6), 1)
# a missing limit with rank reduction: the others alone
ghk_case([0.4, np.inf, -0.1], [[1.0, 0.3, 0.2], [0.3, 1.0, 0.5], [0.2, 0.5, 2.0]], 2)

# --- Halton ----------------------------------------------------------------

PRIMES = [2, 3, 5, 7, 11, 13]


def radinv(i, b):
    u, f_ = Fraction(0), Fraction(1, b)
    while i > 0:
        u += (i % b) * f_
        i //= b
        f_ /= b
    return float(u)


for base, n, start in [(2, 64, 0), (3, 81, 0), (5, 50, 0), (7, 40, 10), (13, 30, 0), (4, 40, 0), (10, 120, 7)]:
    if base in PRIMES:
        pts = qmc.Halton(d=PRIMES.index(base) + 1, scramble=False).random(start + n + 1)[:, -1]
        u0, seq = pts[start], pts[start + 1:]
    else:
        u0, seq = radinv(start, base), [radinv(i, base) for i in range(start + 1, start + n + 1)]
    emit("halton", n, base, u0, seq)

# --- FFT -------------------------------------------------------------------

for n in [1, 2, 4, 8, 64, 256]:
    z = rng.normal(size=n) + 1j * rng.normal(size=n)
    if n == 8:
        z = z.real + 0j
    fz = n * np.fft.ifft(z)
    iz = np.fft.fft(z) / n
    emit("fft", n, z.real, z.imag, fz.real, fz.imag, iz.real, iz.imag)

# --- Chebyshev -------------------------------------------------------------

for c, a, b in [([2.0, 0.0], -1.0, 1.0), ([0.0, 1.0], -1.0, 1.0), ([1.5, -0.5, 0.25, 2.0], 0.0, 3.0),
                (list(rng.normal(size=12)), -2.0, 5.0), ([4.0], 1.0, 2.0)]:
    t = np.linspace(a, b, 9)
    cc = np.array(c, dtype=float)
    cc[0] /= 2
    y = chebyshev.chebval((2 * t - a - b) / (b - a), cc)
    emit("cheb", len(c), c, a, b, len(t), t, y)

# --- SVD and the generalised inverse --------------------------------------


def intmat(m, n, r=None):
    if r is None:
        return rng.integers(-4, 5, size=(m, n)).astype(float)
    return (rng.integers(-3, 4, size=(m, r)) @ rng.integers(-3, 4, size=(r, n))).astype(float)


fixtures = [np.zeros((0, 0)), np.array([[4.0]]), np.array([[1.0, 0.0], [0.0, 0.0]]),
            np.array([[1.0, 2.0], [3.0, 4.0], [5.0, 6.0]]), intmat(5, 5), intmat(8, 3, 2),
            intmat(12, 12, 7), intmat(40, 25), intmat(50, 40, 20), np.zeros((3, 2))]
for A in fixtures:
    m, n = A.shape
    s = np.linalg.svd(A, compute_uv=False) if A.size else np.zeros(0)
    emit("svd", m, n, A, s)
    X = np.linalg.pinv(A, rcond=1e-6) if A.size else np.zeros((n, m))
    emit("ginv", m, n, A, X)

with open("kova_numeric.txt", "w") as fh:
    fh.write("# written by kova_numeric.py; see there for the line kinds\n")
    fh.write("\n".join(out) + "\n")
