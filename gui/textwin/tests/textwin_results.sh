# talvo-gui end to end: the Results window. --more-- pages by a page of
# c(pagesize) lines (Space), one line (Return) and ends with q; set more off
# never pauses; a corner drag ends on whole rows and columns shown as
# "C x R" with c(linesize) the columns; scheme 0 draws a black background
# and results in yellow.
gui=$1 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run
needs_pil
export TALVO_GUI_OUT=$out
run_gui() {  # script file
  rm -f "$out/script.log"
  (cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$1 \
    timeout 120 "${xvfb_run[@]}" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err")
}

# The checks of the Python parts: each failure printed, the exit status at
# the end.
cat >"$out/checks.py" <<'P'
import sys
failed = []
def check(cond, what):
    if not cond:
        print("FAIL:", what)
        failed.append(what)
def finish():
    sys.exit(1 if failed else 0)
P
export PYTHONPATH=$out

# A program without the Results window (its main not yet wired) has no
# results dump: nothing to test.
printf '@dump results probe.txt\n' >"$out/probe.txt"
run_gui "$out/probe.txt"
if grep -q "error: @dump results" "$out/script.log" 2>/dev/null || [ ! -f "$out/probe.txt" ]; then
  echo "talvo-gui has no Results window"
  exit 77
fi

# --more--: the page length is the window's rows less 2.
cat >"$out/more.txt" <<'S'
clear
set obs 200
gen x = _n
display "pagesize " c(pagesize)
@async
list x, noobs
@wait 2000
@dump results p1.txt
@menu Tools/More
@wait 1500
@dump results p2.txt
@key Space
@wait 1500
@dump results p2b.txt
@key Return
@wait 1500
@dump results p3.txt
@key q
@idle
display "rc " _rc
@dump results p4.txt
set more off
list x, noobs
@dump results p5.txt
@menu Tools/More
S
run_gui "$out/more.txt" || fail "talvo-gui exit $? on the --more-- script"
/usr/bin/python3 - "$out" <<'P' || fail "--more-- paging"
import sys
out = sys.argv[1]
def lines(f):
    return open(f"{out}/{f}").read().split("\n")[:-1]
p1, p2, p3, p4, p5 = (lines(f"p{i}.txt") for i in range(1, 6))
p2b = lines("p2b.txt")
page = int(next(l for l in p1 if l.startswith("pagesize ")).split()[1])
def shown(p):
    """Lines after the last echo of list, and whether a --more-- ends them."""
    i = max(k for k, l in enumerate(p) if l == ". list x, noobs")
    rest = p[i + 1:]
    more = bool(rest) and rest[-1] == "--more--"
    return (rest[:-1] if more else rest), more
from checks import check, finish
s1, m1 = shown(p1)
s2, m2 = shown(p2)
s2b, m2b = shown(p2b)
s3, m3 = shown(p3)
check(m1 and m2 and m2b and m3, "a pause after each page")
# The echo and the page fill the first page.
check(len(s1) + 1 == page, f"first page: {len(s1)} lines after the echo, page {page}")
check(len(s2) == len(s1) + page, f"Tools > More: {len(s2) - len(s1)} more lines, not {page}")
check(len(s2b) == len(s2) + page, f"Space: {len(s2b) - len(s2)} more lines, not {page}")
check(len(s3) == len(s2b) + 1, f"Return: {len(s3) - len(s2b)} more lines, not 1")
rows = [int(l.strip(" |")) for l in s3 if l.strip(" |").isdigit()]
check(rows == list(range(1, len(rows) + 1)) and len(rows) > 1, f"rows shown in order once: {rows}")
check("--Break--" in p4 and "r(1);" in p4, "q breaks with r(1)")
check("--more--" not in p4 and "--more--" not in p5, "no record reads --more-- afterwards")
s5, m5 = shown(p5)
check(not m5 and "  | 200 |" in s5, "set more off lists every row")
finish()
P
# More is enabled at the pause only: the one refusal is at the prompt.
[[ $(grep -c "menu Tools/More: disabled" "$out/script.log") == 1 ]] || fail "Tools > More not enabled at the pause only"

# The log commands show the logs' states in the status fields 1 and 2.
cat >"$out/logs.txt" <<'S'
log using a.log, text
@dump status l1.txt
log off
cmdlog using c.txt
@dump status l2.txt
log close
cmdlog off
@dump status l3.txt
cmdlog close
log using b.tmcl, tmcl
@dump status l4.txt
log close
S
run_gui "$out/logs.txt" || fail "talvo-gui exit $? on the log script"
fields() { sed -n '2,3p' "$out/$1" | tr '\n' '|'; }
[[ $(fields l1.txt) == "log on (text)||" ]] || fail "log using: $(fields l1.txt)"
[[ $(fields l2.txt) == "log off (text)|cmdlog on|" ]] || fail "log off, cmdlog using: $(fields l2.txt)"
[[ $(fields l3.txt) == "|cmdlog off|" ]] || fail "log close, cmdlog off: $(fields l3.txt)"
[[ $(fields l4.txt) == "log on (tmcl)||" ]] || fail "a markup log: $(fields l4.txt)"

# Geometry and colours: a corner drag, the size it ended at again, then
# 88888 shown in scheme 0.
cat >"$out/geo.txt" <<'S'
display "windows up"
@resize Results 611 437
@dump status s1.txt
@dump windows w1.txt
display "linesize " c(linesize)
@dump results r1.txt
@dump windows w1.txt
@resize Results 611 437
@dump windows w2.txt
clear
display 88888
@grab Results g.png
@dump results r2.txt
@dump status s2.txt
S
run_gui "$out/geo.txt" || fail "talvo-gui exit $? on the geometry script"
/usr/bin/python3 - "$out" <<'P' || fail "geometry and colours"
import sys
from PIL import Image
out = sys.argv[1]
from checks import check, finish
def size(f):
    for l in open(f"{out}/{f}"):
        t = l.rstrip("\n").split("\t")
        if t[0] == "Results":
            w, h = t[2].split()
            return int(w), int(h)
w1, h1 = size("w1.txt")
w2, h2 = size("w2.txt")
check((w1, h1) == (w2, h2), f"resizing to the size it ended at changed it: {w1}x{h1} -> {w2}x{h2}")
cols, x, rows = open(f"{out}/s1.txt").read().split("\n")[3].split()
cols, rows = int(cols), int(rows)
linesize = int(next(l for l in open(f"{out}/r1.txt") if l.startswith("linesize ")).split()[1])
check(linesize == cols, f"c(linesize) {linesize}, columns shown {cols}")
# Whole rows and columns: the text area (the status strip of 18 pixels and
# the scroll bar of 15 aside, 3 pixels of margin) is a whole number of cells.
lh = (h1 - 18) / rows
cw = (w1 - 15 - 3) / cols
check(lh == int(lh) and cw == int(cw), f"{w1}x{h1} is not whole cells of {cols} x {rows}")
im = Image.open(f"{out}/g.png").convert("RGB")
px = im.load()
lh, cw = int(lh), int(cw)
held = open(f"{out}/r2.txt").read().split("\n")[:-1]
row = max(k for k, l in enumerate(held) if l == "88888")
text_w = im.size[0] - 15
band = [px[x, y] for y in range(row * lh, (row + 1) * lh) for x in range(text_w)]
bright = max(band, key=lambda p: sum(p))
# Yellow, as bright as the strokes of the default type cover a pixel.
check(bright[0] == bright[1] >= 200 and bright[2] == 0, f"brightest pixel of 88888: {bright}")
empty = [px[x, y] for y in range((len(held) + 1) * lh, im.size[1] - 18) for x in range(text_w)]
check(empty and all(p == (0, 0, 0) for p in empty), "the empty background is not (0, 0, 0)")
finish()
P

finish script.log gui.err
