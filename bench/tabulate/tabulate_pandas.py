# The peer of the tabulate benchmark: pandas value_counts over the same keys
# (best of three). Prints "<step> <seconds>".
import sys
import time

import numpy as np
import pandas as pd

n = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000_000
j = np.arange(1, n + 1, dtype=np.int64)
g = pd.Series((j * 104729 % 1000 + 1).astype(np.int16))
x = pd.Series((j * 7919 % 1000) * 1.5)
for name, s in (("value_counts_g", g), ("value_counts_frac", x)):
    best = min(
        (lambda t0: (s.value_counts().sort_index(), time.perf_counter() - t0)[1])(time.perf_counter())
        for _ in range(3)
    )
    print(f"{name} {best:.3f}", flush=True)
