# numpy writing the records of post.sh (three doubles: i, 2i, 1 for
# i = 1..n) with ndarray.tofile, in MB per second.
import os
import sys
import tempfile
import time

import numpy as np

n = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
i = np.arange(1, n + 1, dtype=np.float64)
rec = np.stack([i, 2 * i, np.ones(n)], axis=1)
with tempfile.TemporaryDirectory() as d:
    path = os.path.join(d, "p.bin")
    t = time.perf_counter()
    rec.tofile(path)
    dt = time.perf_counter() - t
print(f"numpy tofile: {rec.nbytes / dt / 1e6:8.1f} MB per second")
