"""The same point records as gdi scatter writes (opcode 52, x and y as
16-bit integers), built from the same data and written with tofile.
usage: gdi_scatter_numpy.py N OUTFILE"""
import sys
import time

import numpy as np

n, path = int(sys.argv[1]), sys.argv[2]
k = np.arange(1, n + 1, dtype=np.float64)
x = np.mod(k * 7919, 100003) / 100003
y = np.mod(k * 104729, 2003) / 2003
rec = np.dtype([("op", "u1"), ("x", "<i2"), ("y", "<i2")])
for run in range(1, 4):
    t = time.perf_counter()
    r = np.empty(n, dtype=rec)
    r["op"] = 52
    r["x"] = np.trunc(x * 32000)
    r["y"] = np.trunc(y * 21333)
    r.tofile(path)
    s = time.perf_counter() - t
    print(f"numpy run {run} {s:9.3f}  MB/s {5 * n / 1e6 / s:9.1f}")
