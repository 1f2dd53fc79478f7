# The generate and replace steps of gen_sort_genrep in pandas on the same
# data, printed as "<step> 1 <seconds>" (pandas runs them on one thread).
#   usage: python3 gen_sort_genrep_pandas.py [N]
import sys
import time

import numpy as np
import pandas as pd

n = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000_000
i = np.arange(1, n + 1, dtype=np.int64)
df = pd.DataFrame({"x": (i * 7919 % 10000019) / 10000019.0,
                   "g": (i * 104729 % 1000 + 1).astype(np.int16),
                   "id": i.astype(np.int32)})


def step(label, fn):
    t0 = time.perf_counter()
    fn()
    print(f"{label:<28} 1 {time.perf_counter() - t0:8.3f}", flush=True)


def gen_y():
    df["y"] = 2 * df.x + 1


def gen_z():
    df["z"] = (2 * df.x + 1).astype(np.float32)


def rep_y():
    df.loc[df.x > .5, "y"] = df.y ** 2


step("generate double y = 2*x + 1", gen_y)
step("generate float z = 2*x + 1", gen_z)
step("replace y = y^2 if x > .5", rep_y)
