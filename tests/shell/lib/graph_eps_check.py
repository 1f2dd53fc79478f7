#!/usr/bin/env python3
"""Checks of the EPS and PostScript graphs graph_eps.sh makes, written from
the file format's rules and the drawing: header and trailer lines, bounding
boxes, placement, colour model, text escapes, and with Ghostscript the
rendered page (size, text, fill colour, dash lengths, marker shapes).
usage: graph_eps_check.py WORKDIR   (one PASS or FAIL line per check)
"""
import os
import re
import subprocess
import sys

import numpy as np

work = sys.argv[1]


def check(name, ok):
    print(("PASS " if ok else "FAIL: ") + name)


def lines(name):
    with open(os.path.join(work, name), "rb") as f:
        return f.read().decode("latin-1").split("\n")


def gs(*args):
    return subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", *args],
                          capture_output=True, cwd=work)


def render(name, res=72, *extra):
    """The page as an RGB array (rows from the top), and gs's stderr."""
    out = os.path.join(work, name + ".ppm")
    p = gs("-dEPSCrop", "-r%d" % res, *extra, "-sDEVICE=ppmraw", "-sOutputFile=" + out, name)
    with open(out, "rb") as f:
        data = f.read()
    # header: P6, width, height, maximum, each after blanks or comment lines
    fields, pos = [], 0
    while len(fields) < 4:
        m = re.compile(rb"(?:\s|#[^\n]*\n)*(\S+)").match(data, pos)
        fields.append(m.group(1))
        pos = m.end()
    w, h = int(fields[1]), int(fields[2])
    pos += 1
    img = np.frombuffer(data[pos:pos + w * h * 3], dtype=np.uint8).reshape(h, w, 3)
    return img, p.stderr.decode("latin-1") + p.stdout.decode("latin-1")


def txt(name):
    return gs("-sDEVICE=txtwrite", "-sOutputFile=-", name).stdout.decode("utf-8", "replace")


# 1. The text graph as EPS.
g = lines("g.eps")
while g and g[-1] == "":
    g.pop()
check("first line", g[0] == "%!PS-Adobe-2.0 EPSF-2.0")
check("bounding box", "%%BoundingBox: 0 0 432 288" in g)
check("hires bounding box", "%%HiResBoundingBox: 0.000 0.000 432.000 288.000" in g)
check("ratios", "/xratio 0.013500 def" in g)
i = g.index("1.000 1.000 1.000 setrgbcolor") if "1.000 1.000 1.000 setrgbcolor" in g else -1
check("background", i > 0 and g[i + 1] == "0 0 432.000 288.000 Sbgfill")
check("text line", any(l.endswith(r"(a\(b\)) Stxtl") for l in g))
check("one showpage, EOF last", g.count("S showpage") == 1 and g[-1] == "%%EOF"
      and g[-2] == "S showpage")
img, err = render("g.eps")
check("renders 432x288 quietly", img.shape == (288, 432, 3) and err == "")
bbox = gs("-sDEVICE=bbox", "g.eps").stderr.decode()
m = re.search(r"%%HiResBoundingBox: ([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+)", bbox)
box = [float(v) for v in m.groups()] if m else None
check("drawn box inside the declared one", box is not None and box[0] >= -0.5 and box[1] >= -0.5
      and box[2] <= 432.5 and box[3] <= 288.5)
check("text a(b)", "a(b)" in txt("g.eps"))

# 2. Placement, colour model, text bytes, pens, shades.
land = lines("land.eps")
k = land.index("0.0000 432.0000 translate") if "0.0000 432.0000 translate" in land else -1
check("landscape", "%%BoundingBox: 0 0 288 432" in land and k > 0 and land[k + 1] == "-90 rotate")
ps = lines("g.ps")
check("PostScript header and placement", ps[0] == "%!PS-Adobe-2.0" and "72.0000 432.0000 translate" in ps)
cm = lines("cmyk.eps")
body = [l.strip() for l in cm if l.startswith("\t")]
colour = [l for l in body if "color" in l]
check("CMYK prolog", colour and all(l in ("Slcmyk setcmykcolor", "Stcmyk setcmykcolor",
                                          "Sscmyk setcmykcolor") for l in colour)
      and not any("setrgbcolor" in l for l in cm if l.startswith("/")))
t = lines("t.eps")
check("octal escape", any(l.endswith(r"(\351) Stxtl") for l in t))
check("character code", any(l.endswith("(A) Stxtl") for l in t))
check("text bytes shown", "\u00e9" in txt("t.eps"))
check("UTF-8 text shown", "Zo\u00eb caf\u00e9 ? ok" in txt("u8.eps"))
check("one pen definition", sum(l.startswith("/Slrgb") for l in t) == 1
      and sum(l.startswith("/Slw") for l in t) == 1)
check("filled rectangle", any(re.fullmatch(r"\d+ \d+ \d+ \d+ 1 Srect", l) for l in t))
img, err = render("t.eps")
# the square from (20000, 4000) to (28000, 12000) of 32000 x 21333 units
y0 = int(288 * (1 - 12000 / 21333)) + 4
y1 = int(288 * (1 - 4000 / 21333)) - 4
x0, x1 = int(432 * 20000 / 32000) + 4, int(432 * 28000 / 32000) - 4
inner = img[y0:y1, x0:x1].reshape(-1, 3).astype(int)
check("square is red", inner.size > 0 and np.all(np.abs(inner - [255, 0, 0]) <= 1))

# 3. Dashes and markers.
d = lines("d.eps")
srect = [l for l in d if l.endswith(" Srect")]
check("no-fill pattern", len(srect) == 1 and srect[0].split()[-2] == "0")
# edges by half coverage (anti-aliased), so that strokes are not widened
# by the pixels they only touch
img, err = render("d.eps", 300, "-dGraphicsAlphaBits=4")
row_y = int(round(img.shape[0] * (1 - 10000 / 21333)))
band = img[row_y - 3:row_y + 4, :, :].min(axis=2).min(axis=0) < 128
runs = []
v, n = band[0], 0
for b in band:
    if b == v:
        n += 1
    else:
        runs.append((bool(v), n))
        v, n = b, 1
runs.append((bool(v), n))
inner_runs = runs[1:-1]
dark = [n for on, n in inner_runs if on][1:-1]
gaps = [n for on, n in inner_runs if not on][1:-1]
ok = len(dark) > 5 and len(gaps) > 5
if ok:
    ratio = (sum(dark) / len(dark)) / (sum(gaps) / len(gaps))
    ok = abs(ratio / (900 / 400) - 1) <= 0.05
check("dash to gap 900:400", ok and err == "")
img, err = render("m.eps")
check("markers render without errors", err == "" and "Error" not in err)
cols = [int(432 * (1500 + 1600 * j) / 32000) for j in range(19)]
row_y = int(round(288 * (1 - 10000 / 21333)))
drawn = [bool((img[row_y - 8:row_y + 9, c - 8:c + 9].min(axis=2) < 128).any()) for c in cols]
check("every marker drawn", all(drawn))
