# The sorting steps of gen_sort in pandas on the same data, printed as
# "sort <args> 1 <seconds>" (pandas sorts on one thread).
#   usage: python3 gen_sort_pandas.py [N]
import sys
import time

import numpy as np
import pandas as pd

n = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000_000
i = np.arange(1, n + 1, dtype=np.int64)
df = pd.DataFrame({"x": (i * 7919 % 10000019) / 10000019.0,
                   "g": (i * 104729 % 1000 + 1).astype(np.int16),
                   "id": i.astype(np.int32)})
for label, by, kind in (("x", ["x"], "quicksort"), ("g x", ["g", "x"], "quicksort"),
                        ("x, stable", ["x"], "mergesort")):
    df = df.sort_values("id").reset_index(drop=True)
    t0 = time.perf_counter()
    out = df.sort_values(by, kind=kind)
    s = time.perf_counter() - t0
    print(f"sort {label:<10} 1 {s:8.3f}", flush=True)
