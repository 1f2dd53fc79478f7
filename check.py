import sys
import numpy as np
x, y = np.loadtxt("xy.txt", unpack=True)
cols = np.genfromtxt("out.txt", missing_values=".", filling_values=np.nan)
what = sys.argv[1]
h = 1.2500001
s5 = np.sqrt(5)
kern = {
    "gaussian": lambda z: np.exp(-z * z / 2) / np.sqrt(2 * np.pi),
    "epanechnikov": lambda z: np.where(np.abs(z) < s5, 0.75 * (1 - z * z / 5) / s5, 0),
    "biweight": lambda z: np.where(np.abs(z) < 1, 0.9375 * (1 - z * z) ** 2, 0),
    "triangle": lambda z: np.where(np.abs(z) < 1, 1 - np.abs(z), 0),
}
def lowess(b, mean, weighted):
    n = len(x)
    o = np.argsort(x, kind="stable")
    xs, ys = x[o], y[o]
    k = max(int((n * b - 0.5) / 2), 0)
    fit = np.empty(n)
    for d in range(n):
        lo, hi = max(0, d - k), min(d + k, n - 1)
        xw, yw = xs[lo:hi + 1], ys[lo:hi + 1]
        x0 = xs[d]
        if weighted:
            delta = max(xs[hi] - x0, x0 - xs[lo]) * 1.0002
            u = np.abs((xw - x0) / delta)
            w = np.where(u < 1, 70 / 81 * (1 - u ** 3) ** 3, 0)
        else:
            w = np.ones_like(xw)
        if mean:
            fit[d] = ys[lo] if lo == hi else np.sum(w * yw) / np.sum(w)
        else:
            z = xw - x0
            sw, sz, szz, sy, szy = w.sum(), (w * z).sum(), (w * z * z).sum(), (w * yw).sum(), (w * z * yw).sum()
            fit[d] = (sy * szz - szy * sz) / (szz * sw - sz * sz)
    out = np.empty(n)
    out[o] = fit
    return out
def close(a, b, tol):
    return np.all(np.abs(a - b) <= tol * np.maximum(np.abs(b), 1e-300))
if what == "density":
    a = cols[:50, 0]
    ok = len(a) == 50 and np.isclose(a[0], x.min()) and np.isclose(a[-1], x.max())
    for j, name in enumerate(kern, start=1):
        want = np.array([kern[name]((x - p) / h).sum() / (len(x) * h) for p in a])
        ok = ok and close(cols[:50, j], want, 1e-10)
    sys.exit(0 if ok else 1)
if what == "lowess":
    ok = close(cols[:, 5], lowess(0.3, False, True), 1e-10) and close(cols[:, 6], lowess(0.3, True, True), 1e-10) \
        and close(cols[:, 7], lowess(0.5, True, False), 1e-10)
    sys.exit(0 if ok else 1)
if what == "R":
    r = np.loadtxt("r.txt")
    # R bins the data on a grid and interpolates: agreement to its grid
    sys.exit(0 if np.all(np.abs(cols[:50, 1] - r) <= 1e-3 * r.max()) else 1)
