"""numpy floor for the dataset-file benchmark: the same 93-byte records
written and read raw, concatenated, and joined on the sorted key."""
import os
import sys
import time

import numpy as np

path, n = sys.argv[1], int(sys.argv[2])
size = os.path.getsize(path)
layout = np.dtype([("id", "<i4"), ("a", "i1"), ("b", "<i2"), ("d", "<f4"), ("e", "<f8"),
                   ("f", "<f8"), ("g", "<f8"), ("h", "<f4"), ("i", "<i4"), ("j", "<i2"),
                   ("k", "S40"), ("c", "<f8")])
head = size - n * layout.itemsize
t0 = time.perf_counter()
with open(path, "rb") as fh:
    fh.seek(head)
    rec = np.fromfile(fh, dtype=layout, count=n)
t1 = time.perf_counter()
rec.tofile("raw.bin")
with open("raw.bin", "rb+") as fh:
    os.fsync(fh.fileno())
t2 = time.perf_counter()
both = np.concatenate([rec, rec])
t3 = time.perf_counter()
keys = rec["id"]
pos = np.searchsorted(keys, keys)
joined = rec[pos]
t4 = time.perf_counter()
os.remove("raw.bin")
for name, t in (("read (fromfile)", t1 - t0), ("write (tofile+fsync)", t2 - t1),
                ("concatenate", t3 - t2), ("join on sorted key", t4 - t3)):
    print(f"numpy {name:24s} {t:8.3f} s  {size / t / 1e9:7.2f} GB/s")
print(f"numpy raw round trip              {t2 - t0:8.3f} s")
