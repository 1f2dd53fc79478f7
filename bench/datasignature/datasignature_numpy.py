# The data signature's two passes in numpy over records laid out as the
# program lays them out (the variables' bytes in order, padded with the byte
# 10 to a multiple of 8): per record, rotate right as one bit string (7 bits
# in pass 1, then 13 bits in pass 2 on pass 1's result), replace each 16-bit
# half by its entry in the 65536-entry table, and sum the words modulo 2^32.
import sys
import time

import numpy as np

n = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000_000
rng = np.random.default_rng(1)
# 4 doubles, 2 floats, 2 longs, an int and a byte: 51 bytes, padded to 56
cols = [rng.random(n) for _ in range(4)] + [rng.random(n).astype(np.float32) for _ in range(2)]
cols += [rng.integers(0, 10**6, n, dtype=np.int32) for _ in range(2)]
cols += [rng.integers(0, 1000, n, dtype=np.int16), rng.integers(0, 100, n, dtype=np.int8)]
width = sum(c.dtype.itemsize for c in cols)
padded = (width + 7) // 8 * 8
rec = np.full((n, padded), 10, dtype=np.uint8)
at = 0
for c in cols:
    k = c.dtype.itemsize
    rec[:, at:at + k] = c.view(np.uint8).reshape(n, k)
    at += k

pos = (np.arange(16) * 7 + 3) % 16
v = np.arange(65536, dtype=np.uint32)
table = np.zeros(65536, dtype=np.uint32)
for k in range(16):
    table |= ((v >> k) & 1) << pos[k]
table = table.astype(np.uint16)


def one_pass(w, r):
    prev = np.roll(w, 1, axis=1)
    w = (w >> np.uint32(r)) | (prev << np.uint32(32 - r))
    w = table[w.view(np.uint16)].view(np.uint32)
    return w, int(w.sum(dtype=np.uint64)) & 0xFFFFFFFF


words = rec.view(np.uint32)
t = time.perf_counter()
w1, s1 = one_pass(words, 7)
t1 = time.perf_counter()
w2, s2 = one_pass(w1, 13)
t2 = time.perf_counter()
print(f"numpy pass 1 (fast): {(t1 - t) * 1e9 / n:6.1f} ns per observation")
print(f"numpy both passes:   {(t2 - t) * 1e9 / n:6.1f} ns per observation")
