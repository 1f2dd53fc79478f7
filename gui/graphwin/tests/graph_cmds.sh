# The graph commands of talvo-gui: gprefs' window branches (the query list,
# range, quoting, option and scheme errors, a size set and queried back,
# reset), oldgprefs, gph's codes with its graph closed after a failure, and
# printgr without a graph window, a legacy graph drawn by gph in a
# do-file showing its line in its window, and a long sleep record broken.
# talvo-px keeps saying the window branches are not available there.
gui=$1 px=$2 sysdir=$3 src=$4
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run
unset QT_QPA_PLATFORM
cat >"$out/pen.do" <<'D'
version 7
gph open
gph pen 10
D
cat >"$out/line.do" <<'D'
version 7
gph open
gph pen 1
gph line 0 0 32000 32000
gph close
D
cat >"$out/s.txt" <<'S'
set linesize 120
gprefs q
gprefs set window xsize 25
gprefs set window fontface Helvetica
gprefs set blackbg
gprefs set window colour 1
gprefs set window xsize 7
gprefs query window
display "`r(xsize)'"
gprefs set window fontface "Courier"
gprefs set window scheme whitebg
gprefs query window
display "`r(fontface)' `r(scheme)'"
gprefs reset window
gprefs query window
display "`r(fontface)' `r(scheme)' `r(xsize)'"
oldgprefs
display _rc
version 7: gph open
do pen.do
version 7: gph pen 1
printgr
display "printgr " _rc
do line.do
@idle
@grab graph: gph.png
@dump results res.txt
S
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/s.txt \
  timeout 120 "${xvfb_run[@]}" "$gui" -q >"$out/res.txt" 2>"$out/gui.err") ||
  fail "talvo-gui exit $?"
cd "$out"
# "after" LINE NEXT: the line right after the first LINE is NEXT.
after() { awk -v a="$1" -v b="$2" 'found { exit !($0 == b) } $0 == a { found = 1 } END { if (!found) exit 1 }' res.txt ||
  fail "after '$1' no '$2'"; }
after ". gprefs q" "please query one of the following:"
grep -qF "window, blackbg, whitebg, monochrome, custom1, custom2, custom3" res.txt || fail "the seven links"
after ". gprefs set window xsize 25" "xsize must be between 0.500 and 20.000"
after ". gprefs set window fontface Helvetica" '"" required'
after ". gprefs set blackbg" "blackbg not allowed"
after "blackbg not allowed" "r(101);"
after ". gprefs set window colour 1" '"colour" invalid option'
after '"colour" invalid option' "r(198);"
after ". display \"\`r(xsize)'\"" "7.00"
after ". display \"\`r(fontface)' \`r(scheme)'\"" "Courier whitebg"
after ". display \"\`r(fontface)' \`r(scheme)' \`r(xsize)'\"" "Geneva blackbg 6.00"
after ". oldgprefs" "The oldgprefs command has been deprecated."
after ". display _rc" "0"
grep -A2 -xF ". version 7: gph open" res.txt | grep -qx "r(198);" || fail "gph open typed is not r(198)"
grep -qx "r(804);" res.txt || fail "gph pen 10 did not end the do-file with r(804)"
after ". version 7: gph pen 1" "r(801);"
after ". display \"printgr \" _rc" "printgr 0"
[[ -z $(grep -A1 '^\. printgr$' res.txt | tail -n +2 | grep -v '^$' | grep -v '^\. ') ]] || fail "printgr printed something"

# The legacy graph's window shows its line: pixels unlike the background
# from the top of the graph to its bottom, going down to the right.
if /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
  /usr/bin/python3 - "$out/gph.png" <<'P' || fail "the gph line is not in its window"
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("RGB")
w, h = img.size
px = img.load()
bg = px[w - 1, 0]
ink = [(x, y) for y in range(h) for x in range(w) if px[x, y] != bg]
n = len(ink)
if n < 300:
    sys.exit("%d ink pixels" % n)
ys = [y for _, y in ink]
sx = sum(x for x, _ in ink); sy = sum(ys)
sxx = sum(x * x for x, _ in ink); sxy = sum(x * y for x, y in ink)
slope = (n * sxy - sx * sy) / (n * sxx - sx * sx)
if max(ys) - min(ys) < 0.9 * h or not 0.5 < slope < 2:
    sys.exit("rows %d-%d of %d, slope %.3f" % (min(ys), max(ys), h, slope))
P
else
  echo "skipped the gph drawing check: python3-pil not installed"
fi

# A sleep record of the longest pause a file may hold (100 s), replayed in
# a graph window: a Break ends it at once and the data stay.
/usr/bin/python3 - <<'PY'
import struct
head = bytes([0x81, 0x84, 33, 2, 0]) + struct.pack("<hhdd", 32000, 21333, 6.0, 4.0) + bytes([255, 255, 255])
open("slow.gph", "wb").write(head + bytes([0x35]) + struct.pack("<i", 100000) + bytes([0x0F]))
PY
cat >s2.txt <<'S'
set obs 3
timer clear
timer on 1
@async
_asis use slow
@wait 300
@break
timer off 1
display "after " _N
timer list 1
@dump results sl.txt
S
SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/s2.txt \
  timeout 60 "${xvfb_run[@]}" "$gui" -q >/dev/null 2>>gui.err || fail "talvo-gui exit $? on the sleep"
grep -A1 -F '. _asis use slow' sl.txt | grep -qxF -- '--Break--' || fail "the sleep record was not broken"
grep -qxF 'after 3' sl.txt || fail "the data after the broken sleep"
t=$(awk '$1 == "1:" { print $2 }' sl.txt)
awk -v t="$t" 'BEGIN { exit !(t != "" && t < 5) }' || fail "the broken sleep took ${t:-?} s"

# The console program: the window branches are not available.
printf 'gprefs query window\ngprefs set window xsize 7\noldgprefs\n' >px.do
SYSDIR_TALVO=$sysdir HOME=$out "$px" -q <px.do >px.txt 2>&1
[[ $(grep -c '^not available in non-GUI version$' px.txt) == 2 ]] || fail "talvo-px window branches: $(cat px.txt)"
grep -q "r(199)" px.txt || fail "oldgprefs in talvo-px: $(cat px.txt)"

((fails == 0)) || { cat res.txt gui.err; }
finish
