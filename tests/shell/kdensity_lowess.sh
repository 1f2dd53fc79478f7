#!/usr/bin/env bash
# kdensity and lowess against independent computations: the density at 50
# points for four kernels and the lowess smooth (running line and running
# mean) computed again by numpy from their definitions, the gaussian
# density against R's density() (which bins the data, so within its
# approximation), and the drawn estimate one connected line of 50 points.
# usage: kdensity_lowess.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir

/usr/bin/python3 - <<'PY'
import numpy as np
rng = np.random.default_rng(7)
x = rng.normal(10, 3, 200)
y = np.sin(x / 2) + rng.normal(0, 0.3, 200)
with open("xy.txt", "w") as f:
    for a, b in zip(x, y):
        f.write(f"{a:.17g} {b:.17g}\n")
PY
cmds=("infile double x double y using xy.txt")
for k in gaussian epanechnikov biweight triangle; do
  cmds+=("kdensity x, nograph n(50) width(1.25) kernel($k) generate(p_$k d_$k)")
done
cmds+=("lowess y x, nograph bwidth(.3) generate(sl)" "lowess y x, nograph bwidth(.3) mean generate(sm)"
  "lowess y x, nograph bwidth(.5) mean noweight generate(sn)"
  "file open f using out.txt, write replace"
  'forvalues i = 1/200 {' 'file write f %21.0g (p_gaussian[`i´]) " " %21.0g (d_gaussian[`i´]) " " %21.0g (d_epanechnikov[`i´]) " " %21.0g (d_biweight[`i´]) " " %21.0g (d_triangle[`i´]) " " %21.0g (sl[`i´]) " " %21.0g (sm[`i´]) " " %21.0g (sn[`i´]) _n' '}'
  "file close f"
  "kdensity x, n(50) width(1.25)" "translate @Graph k.eps, translator(Graph2eps) replace")
run "${cmds[@]//´/\'}"
check "ran" '[[ -s out.txt && -s k.eps ]]'

cat >check.py <<'PY'
import sys
import numpy as np
x, y = np.loadtxt("xy.txt", unpack=True)
cols = np.genfromtxt("out.txt", missing_values=".", filling_values=np.nan)
what = sys.argv[1]
h = 1.25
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
            delta = max(xs[hi] - x0, x0 - xs[lo]) * 1.0001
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
PY
check "densities (numpy)" '/usr/bin/python3 check.py density'
check "lowess (numpy)" '/usr/bin/python3 check.py lowess'
/usr/bin/R --vanilla --slave -e 'x <- scan("xy.txt", what = list(0, 0), quiet = TRUE)[[1]]; d <- density(x, bw = 1.25, kernel = "gaussian", n = 50, from = min(x), to = max(x)); writeLines(sprintf("%.17g", d$y), "r.txt")' >/dev/null 2>&1
check "gaussian density (R)" '[[ -s r.txt ]] && /usr/bin/python3 check.py R'
line50() {
  /usr/bin/python3 - k.eps <<'PY'
import sys
segs, cur = [], None
for l in open(sys.argv[1]):
    f = l.split()
    if len(f) == 3 and f[2] == "Sm":
        cur = (f[0], f[1])
    elif len(f) == 3 and f[2] == "Sl" and cur is not None:
        segs.append((cur, (f[0], f[1])))
        cur = (f[0], f[1])
ok = len(segs) == 49 and all(a[1] == b[0] for a, b in zip(segs, segs[1:]))
sys.exit(0 if ok else 1)
PY
}
check "one line of 50 points" line50

report
