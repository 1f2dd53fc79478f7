#!/usr/bin/env python3
"""Checks of the PostScript documents translate writes, written from the
document's rules: DSC comments, page counts, page geometry, escapes, and
(with Ghostscript) that the document renders and where its text lands.
usage: ps_check.py WORKDIR   (prints one "FAIL: ..." line per failed check)
"""
import os
import re
import shutil
import subprocess
import sys

work = sys.argv[1]
failed = 0
passed = 0


def check(name, ok):
    global failed, passed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAIL: " + name)


def read(name):
    with open(os.path.join(work, name), "rb") as f:
        return f.read().decode("latin-1")


def pages_between(doc):
    """Lists of the body lines (those ending in " nextline") of each page."""
    pages, cur = [], None
    for line in doc.split("\n"):
        if line.startswith("%%Page: "):
            cur = []
        elif line == "stroke showpage":
            pages.append(cur)
            cur = None
        elif cur is not None and line.endswith(" nextline") and not line.startswith("cp "):
            cur.append(line)
    return pages


def show_text(line):
    """The text a body line shows: the strings of its "(...) show" pieces."""
    out = ""
    for m in re.finditer(r"\(((?:[^\\)]|\\.)*)\) show", line):
        s = m.group(1)
        s = re.sub(r"\\([0-7]{3})", lambda o: chr(int(o.group(1), 8)), s)
        s = re.sub(r"\\(.)", r"\1", s)
        out += s
    return out


# --- document structure ------------------------------------------------------------
for name in ["a.ps", "b.ps", "t.ps", "long.ps", "few.ps", "np.ps"]:
    doc = read(name)
    check(name + " starts with the header", doc.startswith("%!PS-Adobe-2.0\n"))
    m = re.findall(r"^%%Pages: (\d+)$", doc, re.M)
    check(name + " page count", len(m) == 1 and int(m[0]) == doc.count("\nstroke showpage\n"))
    check(name + " ends", doc.endswith("%%Trailer\n%%Pages: " + (m[0] if m else "?") + "\n%%EOF\n"))

check("empty input gives an empty file", read("empty.ps") == "")

# txt2ps defaults: 72 lines of 86 columns a page, the page starts at 72 792
# and the first baseline at 72 720 (one line lower).
long = read("long.ps")
pages = pages_between(long)
check("long: 72 lines on page 1", len(pages) >= 2 and len(pages[0]) == 72)
check("long: 86 columns", all(len(show_text(l)) <= 86 for p in pages for l in p)
      and any(len(show_text(l)) == 86 for l in pages[0]))
check("long: header position", "\n72 792 2 line sub moveto\n" in long)
check("long: first baseline", "\n72 720 1 line sub moveto\n" in long)
check("long: header line", re.search(r"^reg \(  \w+day \w+ \d+ \d\d:\d\d:\d\d \d{4}   Page 1\) show$",
                                     long, re.M) is not None)
# a longer line goes on in the next line, marked "> "
check("long: text comes back", [show_text(l) for l in pages[0][:2]] == ["x" * 86, "> " + "x" * 14])

# escapes
t = read("t.ps")
check("escaped parentheses and backslash", "(a\\(b\\)\\\\c) show" in t)
check("byte 233", "\\351" in t)
check("link is underlined",
      re.search(r"link reg \(see\) show (bs ){3}clear cp stroke moveto cp newpath moveto clear cp 9 "
                r"\.05 mul setlinewidth moveto (uldash ){3}clear cp stroke moveto", t) is not None)
check("italic under a bold pen", "results bf (itr) show" in t)
check("italic under a plain pen", "standard it (its) show" in t)
check("table drawn", "tlc dash dash dash topt dash dash dash trc" in t)
check("command number", "cp cp exch 10 sub exch moveto standard reg (1) show moveto" in t)
check("Latin-1 fonts", all("/%s-Latin1 exch definefont pop" % f in t for f in
                           ["Helvetica", "Courier", "Courier-Oblique", "Courier-Bold", "Courier-BoldOblique"]))
check("colour scheme monochrome", "/link {0.000000 0.000000 0.000000 setrgbcolor} def" in t)
check("colour scheme color", "/link {0.000000 0.000000 1.000000 setrgbcolor} def" in read("tc.ps"))

# pages of 8 lines (top and bottom margins of 5 inches): 20 lines, 3 pages
few = read("few.ps")
check("short pages", re.search(r"^%%Pages: 3$", few, re.M) is not None
      and [len(p) for p in pages_between(few)] == [8, 8, 4])
# a new-page tag on the first line starts no extra page
np_ = read("np.ps")
check("new-page tag first", re.search(r"^%%Pages: 1$", np_, re.M) is not None
      and np_.index("%%Page: Page 1") < np_.index("(first)"))

# --- Ghostscript ---------------------------------------------------------------------
gs = shutil.which("gs")
if gs:
    for name in ["a.ps", "b.ps", "t.ps", "long.ps", "few.ps", "np.ps", "logo.ps"]:
        r = subprocess.run([gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage",
                            os.path.join(work, name)], capture_output=True)
        check("gs renders " + name, r.returncode == 0 and r.stderr == b"" and b"Error" not in r.stdout)
    r = subprocess.run([gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-o", "-",
                        os.path.join(work, "a.ps")], capture_output=True)
    want = [l.strip() for l in read("a.log").split("\n") if l.strip()]
    got = [l.strip() for l in r.stdout.decode("latin-1").split("\n") if l.strip()]
    check("gs text of a.ps", got == want)
    # page 1 of a.ps in grey at 72 dpi: baseline of line k at row 81 + 9(k-1)
    pgm = os.path.join(work, "p1.pgm")
    r = subprocess.run([gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r72",
                        "-dDEVICEWIDTHPOINTS=612", "-dDEVICEHEIGHTPOINTS=792", "-dFIXEDMEDIA",
                        "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=" + pgm,
                        os.path.join(work, "a.ps")], capture_output=True)
    with open(pgm, "rb") as f:
        data = f.read()
    m = re.match(rb"P5\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s", data)
    w, h = int(m.group(1)), int(m.group(2))
    px = data[m.end():]
    dark = lambda x, y: px[y * w + x] < 128
    check("page size", (w, h) == (612, 792))
    ok_lines = True
    for k, line in enumerate(read("a.log").split("\n")[:-1], start=1):
        base = 81 + 9 * (k - 1)
        has = any(dark(x, y) for y in range(base - 5, base) for x in range(72, 541))
        if has != bool(line.strip()):
            ok_lines = False
    check("lines at their baselines", ok_lines)
    outside = any(dark(x, y) for y in range(h) for x in range(w)
                  if not (70 <= x <= 542 and 70 <= y <= 724))
    check("nothing outside the margins", not outside)

print("ps_check: %d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
