# The peers of the summaries benchmark on the same data: pandas agg and
# describe for summarize and summarize, detail, value_counts for the tables,
# a numpy boolean sum for count. Prints "<step> 1 <seconds>".
import sys
import time

import numpy as np
import pandas as pd

n = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000_000
j = np.arange(1, n + 1, dtype=np.int64)
primes = [7919, 7927, 7933, 7937, 7949, 7951, 7963, 7993, 8009, 8011]
df = pd.DataFrame({f"x{k + 1}": ((j * p) % 10000019) / 10000019.0 for k, p in enumerate(primes)})
t10 = pd.Series((j * 104729) % 10 + 1)
t10k = pd.Series((j * 104729) % 10000 + 1)
x1 = df["x1"].to_numpy()


def timed(name, f):
    t0 = time.perf_counter()
    f()
    print(f"{name} 1 {time.perf_counter() - t0:.3f}", flush=True)


timed("summarize", lambda: df.agg(["count", "mean", "std", "min", "max"]))
timed("summarize_detail", lambda: df.describe(percentiles=[.01, .05, .1, .25, .5, .75, .9, .95, .99]))
timed("tabulate_10", lambda: t10.value_counts())
timed("tabulate_10000", lambda: t10k.value_counts())
timed("count", lambda: int(np.sum(x1 > .5)))
