# The numpy and pandas peers of kova_strings.sh: best of 3, one line each.
import time

import numpy as np
import pandas as pd


def best(f):
    b = float("inf")
    for _ in range(3):
        t0 = time.perf_counter()
        f()
        b = min(b, time.perf_counter() - t0)
    return b


rng = np.random.default_rng(1)
X = np.floor(rng.random((1_000_000, 2)) * 1000)
s = pd.Series(["Ab%d" % v for v in np.floor(rng.random(1_000_000) * 1_000_000).astype(int)])
sa = s.to_numpy(dtype=str)
Y = rng.random((1_000_000, 5))
p = np.lexsort((X[:, 1], X[:, 0]))
x = rng.random(10_000_000)
out = np.empty_like(x)
for name, f in [
    ("lexsort", lambda: np.lexsort((X[:, 1], X[:, 0]))),
    ("lexsort_str", lambda: np.lexsort((sa,))),
    ("take", lambda: Y.take(p, axis=0)),
    ("str_lower", lambda: s.str.lower()),
    ("str_replace", lambda: s.str.replace("1", "X", regex=False)),
    ("str_contains", lambda: s.str.contains("^Ab12", regex=True)),
    ("cumsum", lambda: np.cumsum(x)),
    ("cumsum_out", lambda: np.cumsum(x, out=out)),
]:
    print(name, "%.6f" % best(f))
