# Random bytes with a line feed about every 80 bytes (no other line feeds or
# carriage returns), written in chunks: make_file.py PATH MEGABYTES
import sys

import numpy as np

rng = np.random.default_rng(1)
chunk = 1 << 24
left = int(sys.argv[2]) << 20
with open(sys.argv[1], "wb") as f:
    while left > 0:
        n = min(chunk, left)
        b = rng.integers(0, 256, n, dtype=np.uint8)
        b[(b == 10) | (b == 13)] = 32
        b[rng.random(n) < 1 / 80] = 10
        f.write(b.tobytes())
        left -= n
