# The peers of by_assert: the by-group running sum in pandas and the count
# behind assert in numpy, on the same data (one thread):
# "<step> 1 <seconds>".
#   usage: python3 by_assert_pandas.py N M
import sys
import time

import numpy as np
import pandas as pd

n = int(sys.argv[1])
m = int(sys.argv[2])
i = np.arange(1, n + 1, dtype=np.int64)
u = (i - 1) / n
df = pd.DataFrame({"g": np.floor(10000 * u * u).astype(np.int16),
                   "x": (i * 7919 % 1009) / 1009.0})
t0 = time.perf_counter()
df["s"] = df.groupby("g")["x"].cumsum()
print(f"{'by g: generate double s = sum(x)':<36}  1 {time.perf_counter() - t0:8.3f}", flush=True)
del df, i, u

j = np.arange(1, m + 1, dtype=np.int64)
x = (j * 7919 % 1009) / 1009.0
del j
t0 = time.perf_counter()
bad = np.count_nonzero(x < 0)
print(f"{'assert x >= 0':<36}  1 {time.perf_counter() - t0:8.3f}", flush=True)
assert bad == 0
