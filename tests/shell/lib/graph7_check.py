"""Checks of legacy graphs in EPS and rendered images, for graph7.sh.

axis IMAGE: pixel row 255 (+-1) of the 432x288 rendering is dark from
column 68 to 422 (+-1): the x axis.
polylines EPS: the number of polylines (moves to a point that is not where
the last line ended).
steps EPS: every line segment is horizontal or vertical, and both occur.
inside EPS: every marker centre lies in the plot region of the page.
boxes EPS N: the box graph has N boxes.
quartiles EPS MAP Q1 MED Q3: the box's ends and median (its long
horizontal segments) lie at the rows of the quartiles through the map in MAP, within 1 unit.
"""
import re
import sys

import numpy as np

# The legacy page (rows 0-23063 from the top, columns 0-32000) on a graph of
# 32000 x 21333 units with margins of 1% on each side and 1% at the top.
XBETA = 32000 / (1.02 * 32000)
XALPHA = 0.01 * XBETA * 32000
YBETA = -21333 / (1.01 * 23063)
YALPHA = -23063 * YBETA


def load_ppm(path):
    data = open(path, "rb").read()
    m = re.match(rb"P6\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s", data)
    w, h = int(m.group(1)), int(m.group(2))
    return np.frombuffer(data[m.end():], dtype=np.uint8)[: w * h * 3].reshape(h, w, 3)


def axis(path):
    img = load_ppm(path).mean(axis=2)
    if img.shape != (288, 432):
        return False
    for row in (254, 255, 256):
        dark = np.where(img[row] < 128)[0]
        if len(dark) > 300 and abs(dark.min() - 68) <= 1 and abs(dark.max() - 422) <= 1:
            return True
    return False


def moves_lines(path):
    out = []
    for line in open(path):
        f = line.split()
        if len(f) == 3 and f[2] in ("Sm", "Sl"):
            out.append((f[2], int(f[0]), int(f[1])))
    return out


def polylines(path):
    count, last = 0, None
    for kind, x, y in moves_lines(path):
        if kind == "Sm" and (x, y) != last:
            count += 1
        if kind == "Sl":
            last = (x, y)
    return count


def steps(path):
    seen, start = set(), None
    for kind, x, y in moves_lines(path):
        if kind == "Sl" and start is not None and (x, y) != start:
            if start[0] == x:
                seen.add("v")
            elif start[1] == y:
                seen.add("h")
            else:
                return False
        start = (x, y)
    return seen == {"h", "v"}


def inside(path):
    xlo, xhi = XALPHA + XBETA * 5425, XALPHA + XBETA * 30945
    ylo, yhi = YALPHA + YBETA * 19771, YALPHA + YBETA * 1055
    pts = [tuple(map(int, l.split()[:2])) for l in open(path) if re.search(r" Scc *$", l)]
    return len(pts) > 100 and all(xlo - 1 <= x <= xhi + 1 and ylo - 1 <= y <= yhi + 1 for x, y in pts)


def quartiles(path, mapfile, qs):
    ay, by = map(float, open(mapfile).read().split())
    segs = []
    for line in open(path):
        f = line.split()
        if len(f) == 5 and f[4] == "Sln" and f[1] == f[3]:
            segs.append((abs(int(f[2]) - int(f[0])), int(f[1])))
    # the box's two ends and its median: the widest horizontal segments
    # that occur three times (the axis line is single, ticks come in fives)
    widths = [w for w, _ in segs]
    width = max(w for w in widths if widths.count(w) == 3)
    ys = sorted(y for w, y in segs if w == width)
    want = sorted(YALPHA + YBETA * (ay * q + by) for q in qs)
    return len(ys) == 3 and all(abs(a - b) <= 1 for a, b in zip(ys, want))


def boxes(path):
    """The number of boxes: long horizontal segments (ends and median) by 3."""
    segs = []
    for line in open(path):
        f = line.split()
        if len(f) == 5 and f[4] == "Sln" and f[1] == f[3]:
            segs.append(abs(int(f[2]) - int(f[0])))
    width = max(w for w in segs if segs.count(w) % 3 == 0 and segs.count(w) < 5)
    return segs.count(width) // 3


def main():
    what, args = sys.argv[1], sys.argv[2:]
    if what == "polylines":
        print(polylines(args[0]))
        return 0
    if what == "boxes":
        return 0 if boxes(args[0]) == int(args[1]) else 1
    ok = {"axis": lambda: axis(args[0]), "steps": lambda: steps(args[0]), "inside": lambda: inside(args[0]),
          "quartiles": lambda: quartiles(args[0], args[1], [float(q) for q in args[2:]])}[what]()
    if not ok:
        print("check failed:", what, *args, file=sys.stderr)
    return 0 if ok else 1


sys.exit(main())
