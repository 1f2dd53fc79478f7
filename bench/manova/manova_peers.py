"""statsmodels on the data of the manova benchmark: MANOVA.from_formula().mv_test()."""
import sys
import time

import numpy as np
import pandas as pd
from statsmodels.multivariate.manova import MANOVA

n, L = int(sys.argv[1]), int(sys.argv[2])
j = np.arange(1, n + 1, dtype=float)
a = np.mod(j * 7919, L) + 1
b = np.mod(np.floor(j / L) * 104729 + j * 13, L) + 1
e = np.mod(j * 7927, 1009) / 1009
d = pd.DataFrame({
    "y1": 0.1 * a + 0.05 * b + 0.3 * (a == b) + e,
    "y2": 0.2 * a - 0.1 * b + np.mod(j * 6151, 1013) / 1013,
    "y3": 0.05 * a * b / 20 + np.mod(j * 3571, 997) / 997 + 0.5 * e,
    "a": a.astype(int), "b": b.astype(int)})
t = time.perf_counter()
r = MANOVA.from_formula("y1 + y2 + y3 ~ C(a) * C(b)", d).mv_test()
t = time.perf_counter() - t
st = r.results["C(a):C(b)"]["stat"]
print(f"{'statsmodels MANOVA mv_test':44s} {t:8.3f} s  Wilks_3 {st.iloc[0, 0]:.15g}  Pillai_3 {st.iloc[1, 0]:.15g}")
