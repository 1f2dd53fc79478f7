"""Checks of the legacy graph types in rendered images, for graph7_types.sh.

bars IMAGE ROW FIRST LAST EDGE...: in the 432x288 rendering, a pixel row
within 1 of ROW holds one non-white run through the bars from column FIRST
to LAST (each within 1) with dark bar edges within 1 of every EDGE.
"""
import re
import sys

import numpy as np


def load_ppm(path):
    data = open(path, "rb").read()
    m = re.match(rb"P6\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s", data)
    w, h = int(m.group(1)), int(m.group(2))
    return np.frombuffer(data[m.end():], dtype=np.uint8)[: w * h * 3].reshape(h, w, 3).mean(axis=2)


def run_through(row, col):
    """The ends of the non-white run of row that holds column col."""
    if row[col] >= 255:
        return None
    lo = col
    while lo > 0 and row[lo - 1] < 255:
        lo -= 1
    hi = col
    while hi + 1 < len(row) and row[hi + 1] < 255:
        hi += 1
    return lo, hi


def bars(path, r, first, last, edges):
    img = load_ppm(path)
    if img.shape != (288, 432):
        return False
    for row in (img[r - 1], img[r], img[r + 1]):
        run = run_through(row, (first + last) // 2)
        if run is None or abs(run[0] - first) > 1 or abs(run[1] - last) > 1:
            continue
        dark = np.where(row < 128)[0]
        if all(np.min(np.abs(dark - e)) <= 1 for e in edges):
            return True
    return False


def main():
    what, args = sys.argv[1], sys.argv[2:]
    ok = {"bars": lambda: bars(args[0], *[int(a) for a in args[1:4]], [int(a) for a in args[4:]])}[what]()
    if not ok:
        print("check failed:", what, *args, file=sys.stderr)
    return 0 if ok else 1


sys.exit(main())
