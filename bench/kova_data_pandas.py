# pandas peers of kova_data.sh on the same shapes, data already in memory:
# to_numpy of 20 float columns, assignment of 20 columns, to_numpy of two
# string columns, to_numpy again for the view row, shift(1). Best of 3.
import time

import numpy as np
import pandas as pd

n = 1_000_000
rng = np.random.default_rng(1)
df = pd.DataFrame(rng.random((n, 20)), columns=[f"x{k}" for k in range(1, 21)])
X = rng.random((n, 20))
s = pd.DataFrame({"s1": ["abcdefghij" + str(k % 7) for k in range(n)], "s2": ["klmnopqrstuvw"] * n})


def best(f):
    t = []
    for _ in range(3):
        a = time.perf_counter()
        f()
        t.append(time.perf_counter() - a)
    return min(t)


def store():
    for k in range(20):
        df[f"x{k + 1}"] = X[:, k]


print("read", best(lambda: df.to_numpy(copy=True)))
print("store", best(store))
print("sread", best(lambda: s.to_numpy(copy=True)))
print("view", best(lambda: df.to_numpy(copy=True) * 1))
print("lag", best(lambda: df["x1"].shift(1)))
