#!/usr/bin/python3
"""Peers of the everyday-commands benchmark on the same data: pandas and
numpy, best of three. Prints "<step> <seconds>"."""
import os
import sys
import time

import numpy as np
import pandas as pd

n = int(sys.argv[1])
dta, size = sys.argv[2], int(sys.argv[3])
j = np.arange(1, n + 1, dtype=np.int64)
df = pd.DataFrame({f"x{k}": ((j * (7919 + 8 * k)) % 10000019) / 10000019 + k / 10 for k in range(1, 11)})
y = ((j * 104729) % 2003) / 20.03
y[j % 997 == 0] = np.nan
df["y"] = y
df["g"] = ((j * 104729) % 1000 + 1).astype(np.int16)
df["x"] = ((j * 7933) % 1000003) / 1000003
r = (j * 7919) % n
df = df.iloc[np.argsort(r, kind="stable")].reset_index(drop=True)
X = np.column_stack([np.ones(n)] + [df[f"x{k}"].to_numpy() for k in range(1, 11)])
yv = df["y"].to_numpy()
ok = ~np.isnan(yv)


def best(name, f):
    t = min(timed(f) for _ in range(3))
    print(f"{name} {t:.4f}", flush=True)


def timed(f):
    t0 = time.perf_counter()
    f()
    return time.perf_counter() - t0


def detail():
    s = df["y"]
    s.describe(percentiles=[.01, .05, .1, .25, .5, .75, .9, .95, .99])
    s.skew()
    s.kurt()


def assign():
    df["z"] = 2 * df["x1"] + df["x2"]


best("summarize", lambda: df["y"].agg(["count", "mean", "std", "min", "max"]))
best("summarize_detail", detail)
best("tabulate", lambda: df["g"].value_counts())
best("count", lambda: np.count_nonzero(yv > 30))
best("generate", assign)
best("regress", lambda: np.linalg.lstsq(X[ok], yv[ok], rcond=None))
best("sort_x1", lambda: df.sort_values("x1", kind="mergesort"))
# save/use: numpy writing and reading the same number of bytes as the dataset
# file. save makes the file durable before it replaces the old one, so the
# peer's write is followed by fsync as well.
raw = np.frombuffer(np.random.default_rng(1).bytes(size), dtype=np.uint8)


def durable_write():
    with open("peer.bin", "wb") as f:
        raw.tofile(f)
        f.flush()
        os.fsync(f.fileno())


best("save", durable_write)
best("use", lambda: np.fromfile("peer.bin", dtype=np.uint8))
lines = "".join(f"{k / 7:12.0g}  abc\n" for k in range(1, 200001))


def write_lines():
    with open("peer.txt.out", "w") as f:
        for line in lines.splitlines(True):
            f.write(line)


best("console", write_lines)
