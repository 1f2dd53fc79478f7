# The analysis counts of hexdump computed with numpy: byte counts by
# np.bincount and line lengths from the positions of the line feeds
# (np.flatnonzero, np.diff), in 64 MiB pieces so that bincount's widening to
# 64-bit integers stays small.
import sys
import time

import numpy as np

t0 = time.perf_counter()
a = np.fromfile(sys.argv[1], dtype=np.uint8)
counts = np.zeros(256, dtype=np.int64)
pos = []
piece = 1 << 26
for s in range(0, a.size, piece):
    b = a[s:s + piece]
    counts += np.bincount(b, minlength=256)
    pos.append(np.flatnonzero(b == 10) + s)
lf = np.concatenate(pos)
lengths = np.diff(np.concatenate(([-1], lf))) - 1
lmin, lmax = int(lengths.min()), int(lengths.max())
t = time.perf_counter() - t0
mb = a.size / 1e6
print(f"numpy analysis:           {t:7.3f} s  {mb / t:8.1f} MB/s  (lines {lf.size}, min {lmin}, max {lmax}, total {int(counts.sum())})")
