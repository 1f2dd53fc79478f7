#!/usr/bin/python3
"""The numpy side of the cell-access benchmark: maps the record area written
by cell_access as a structured dtype with the same field offsets and times the
same steps. With the C++ output file as a third argument it prints the ratios.

usage: cell_access_numpy.py DUMPFILE [CXX-OUTPUT]
"""
import re
import sys
import time

import numpy as np

FORMATS = {"double": "<f8", "float": "<f4", "long": "<i4", "int": "<i2", "byte": "i1"}


def best_of(reps, f):
    best, result = float("inf"), None
    for _ in range(reps):
        t0 = time.perf_counter()
        result = f()
        best = min(best, time.perf_counter() - t0)
    return best, result


def main():
    dump = sys.argv[1]
    with open(dump + ".layout") as f:
        n, width = (int(v) for v in f.readline().split())
        names, offsets, formats = [], [], []
        for line in f:
            name, off, typ = line.split()
            names.append(name)
            offsets.append(int(off))
            formats.append(FORMATS[typ])
    dt = np.dtype({"names": names, "formats": formats, "offsets": offsets, "itemsize": width})
    rec = np.fromfile(dump, dtype=dt, count=n)
    rng = np.random.default_rng(20240611)
    results = {}

    def report(step, secs, bytes_per_cell, check):
        results[step] = secs * 1e9 / n
        print("%-34s %8.3f ns/cell %8.2f GB/s   (%.6g)" % (step, secs * 1e9 / n, n * bytes_per_cell / secs / 1e9, check))

    s, r = best_of(5, lambda: rec["x"].sum())
    report("field sum", s, 8, r)
    x = rec["x"].copy()
    s, r = best_of(5, lambda: rec["f"].__setitem__(slice(None), x.astype(np.float32)))
    report("rec['f'][:] = x.astype(float32)", s, 12, float(rec["f"][-1]))
    perm = rng.permutation(n)
    s, r = best_of(5, lambda: rec["x"][perm].sum())
    report("rec['x'][perm].sum()", s, 8, r)
    s, r = best_of(5, lambda: rec[perm])
    used = max(o + np.dtype(f).itemsize for o, f in zip(offsets, formats))
    report("rec[perm]", s, used, used)

    if len(sys.argv) > 2:
        ours = {}
        with open(sys.argv[2]) as f:
            for line in f:
                m = re.match(r"(.*?)\s+([0-9.]+) ns/cell", line)
                if m:
                    ours[m.group(1).strip()] = float(m.group(2))
        rows = [
            ("double sum, talvo_data", "field sum", 3.0),
            ("double sum, fast path", "field sum", 1.5),
            ("double sum, shuffled map", "rec['x'][perm].sum()", 2.0),
            ("float column from doubles, store", "rec['f'][:] = x.astype(float32)", 3.0),
            ("float column, fast path", "rec['f'][:] = x.astype(float32)", 3.0),
            ("sortmapj after a permutation", "rec[perm]", 2.0),
        ]
        print()
        print("%-34s %10s %10s %7s %7s" % ("step", "talvo ns", "numpy ns", "ratio", "target"))
        for step, np_step, target in rows:
            if step in ours and np_step in results:
                ratio = ours[step] / results[np_step]
                flag = "ok" if ratio <= target else "OVER"
                print("%-34s %10.3f %10.3f %7.2f %6.1fx %s" % (step, ours[step], results[np_step], ratio, target, flag))


if __name__ == "__main__":
    main()
