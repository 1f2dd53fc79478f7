# The numpy and scipy peers of kova_elementwise.sh: best of 3, one line each.
import math
import time

import numpy as np
from scipy.stats import chi2


def best(f):
    b = float("inf")
    for _ in range(3):
        t0 = time.perf_counter()
        f()
        b = min(b, time.perf_counter() - t0)
    return b


rng = np.random.default_rng(1)
x = rng.random(10_000_000) * 10
X = x.reshape(10_000, 1_000)
x6 = x[:1_000_000]
for name, f in [
    ("sqrt_exp", lambda: np.sqrt(np.exp(x))),
    ("sum", lambda: x.sum()),
    ("fsum", lambda: math.fsum(x)),
    ("colsum", lambda: X.sum(axis=0)),
    ("chi2", lambda: chi2.cdf(x6, 5)),
    ("rnormal", lambda: np.random.default_rng(2).standard_normal(10_000_000)),
]:
    print(name, "%.6f" % best(f))
