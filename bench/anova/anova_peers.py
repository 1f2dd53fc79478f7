"""statsmodels on the data of the anova benchmark: ols + anova_lm."""
import sys
import time

import numpy as np
import pandas as pd
import statsmodels.formula.api as smf
from statsmodels.stats.anova import anova_lm

n, L = int(sys.argv[1]), int(sys.argv[2])
j = np.arange(1, n + 1, dtype=float)
a = np.mod(j * 7919, L) + 1
b = np.mod(np.floor(j / L) * 104729 + j * 13, L) + 1
y = 0.1 * a + 0.05 * b + 0.3 * (a == b) + np.mod(j * 7927, 1009) / 1009
d = pd.DataFrame({"y": y, "a": a.astype(int), "b": b.astype(int)})
for typ, form in ((1, "y ~ C(a) * C(b)"), (3, "y ~ C(a, Sum) * C(b, Sum)")):
    t = time.perf_counter()
    f = smf.ols(form, d).fit()
    s = anova_lm(f, typ=typ)
    t = time.perf_counter() - t
    # the interaction's row: the last before the residual
    print(f"{'statsmodels ols + anova_lm typ ' + str(typ):40s} {t:8.3f} s  F_3 {s['F'].iloc[-2]:9.4f}")
