# The peers of the descriptive benchmark on the same data: pandas groupby
# mean/std/count with scipy's f_oneway for oneway, the same aggregation over
# one and two keys for the summary tables, numpy corrcoef and pandas
# DataFrame.corr for correlate. Prints "<step> 1 <seconds>" (and the second
# correlate peer as "correlate_20_pandas").
import sys
import time

import numpy as np
import pandas as pd
from scipy import stats

n = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000_000
j = np.arange(1, n + 1, dtype=np.int64)
primes = [7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011,
          8017, 8039, 8053, 8059, 8069, 8081, 8087, 8089, 8093, 8101]
X = pd.DataFrame({f"x{k + 1}": ((j * p) % 10000019) / 10000019.0 for k, p in enumerate(primes)})
g = (j * 104729) % 100 + 1
df = pd.DataFrame({"y": X["x1"].to_numpy() + g / 100, "g": g,
                   "r": (j * 7919) % 15 + 1, "c": (j * 104723) % 20 + 1})


def timed(name, f):
    t0 = time.perf_counter()
    f()
    print(f"{name} 1 {time.perf_counter() - t0:.3f}", flush=True)


def oneway():
    df.groupby("g")["y"].agg(["mean", "std", "count"])
    order = np.argsort(df["g"].to_numpy(), kind="stable")
    y = df["y"].to_numpy()[order]
    cuts = np.flatnonzero(np.diff(df["g"].to_numpy()[order])) + 1
    stats.f_oneway(*np.split(y, cuts))


timed("oneway", oneway)
timed("tabsumm_100", lambda: df.groupby("g")["y"].agg(["mean", "std", "count"]))
timed("tabsumm_15x20", lambda: df.groupby(["r", "c"])["y"].agg(["mean", "std", "count"]))
A = X.to_numpy()
timed("correlate_20", lambda: np.corrcoef(A, rowvar=False))
timed("correlate_20_pandas", lambda: X.corr())
