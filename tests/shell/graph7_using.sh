#!/usr/bin/env bash
# Stored graph files read back: _asis save and use, graph7 using laying
# files out in cells, the header checks, and crafted damaged files (lengths
# out of range, a file cut short, a label key from another run) refused
# before their bytes are read.
# usage: graph7_using.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir

eps() { echo "translate @Graph $1, translator(Graph2eps) replace"; }
# the command's output line and return code
said() { grep -A3 -xF ". capture noisily $1" out | sed -n 2p; }
rc_of() { grep -A6 -xF ". capture noisily $1" out | grep -m1 -o '^rc=[0-9]*' | cut -d= -f2; }
tryit() { printf '%s\n' "capture noisily $1" 'display "rc=" _rc'; }
marks() { grep -E ' (Stxt[lcr]|Sln)$' "$1"; }

# _asis: a gdi graph saved as is, saved again only with replace, replayed
# into the same drawing; other words are refused.
run "gdi init 6 4 255 255 255" "gdi textrgb = 0 0 0" "gdi textchange" "gdi text 16000 10000 a(b)" \
  "gdi end" "$(eps before.eps)" "_asis save x" "$(tryit '_asis save x')" "$(tryit '_asis save x, replace')" \
  "_asis use x" "$(eps after.eps)" "$(tryit '_asis foo')"
check "saved" 'grep -qxF "file x.gph saved" out'
check "exists" '[[ $(said "_asis save x") == "file x.gph already exists" && $(rc_of "_asis save x") == 602 ]]'
check "replaced" '[[ $(rc_of "_asis save x, replace") == 0 ]]'
check "same drawing" '[[ -n $(marks before.eps) ]] && diff <(marks before.eps) <(marks after.eps) >/dev/null'
check "_asis foo" '[[ $(said "_asis foo") == "foo not allowed" && $(rc_of "_asis foo") == 101 ]]'

# File kinds: an as-is file, a file that is not a graph file and one of a
# newer release are refused by graph7 using.
printf 'hello' >t.gph
printf '\x81\x84\x46\x02' >n.gph
run "$(tryit 'graph7 using x.gph')" "$(tryit 'graph7 using t')" "$(tryit 'graph7 using n')"
check "as-is refused" '[[ $(said "graph7 using x.gph") == "x.gph is an as-is file; use -graph use- to open it" && $(rc_of "graph7 using x.gph") == 610 ]]'
check "not a graph file" '[[ $(said "graph7 using t") == "file t.gph not Talvo format" && $(rc_of "graph7 using t") == 610 ]]'
check "newer release" '[[ $(said "graph7 using n") == "n.gph is from a newer release of Talvo" && $(rc_of "graph7 using n") == 610 ]]'

# graph7 using: a gph program's diagonal line in cells 1-3 of a 2 x 2 grid
# (graph units, within 2); with margin(10) inside each cell shrunk by 5 %
# on every side; with no file only the title.
run "program define mk" "version 7" "gph open, saving(a)" "gph line 0 0 23063 32000" "gph close" end mk \
  "graph7 using a a a" "$(eps u.eps)" "graph7 using a a a, margin(10)" "$(eps m.eps)" \
  "graph7 using, t1title(T)" "$(eps t.eps)"
near() {  # file, expected "x0 y0 x1 y1" of each line
  local f=$1; shift
  /usr/bin/python3 - "$f" "$@" <<'PY'
import sys
got = [list(map(int, l.split()[:4])) for l in open(sys.argv[1]) if l.rstrip().endswith(" Sln")]
want = [list(map(int, w.split())) for w in sys.argv[2:]]
ok = len(got) == len(want) and all(abs(a - b) <= 2 for g, w in zip(got, want) for a, b in zip(g, w))
sys.exit(0 if ok else 1)
PY
}
check "cells" 'near u.eps "157 21230 15843 10984" "16157 21230 31843 10984" "157 10882 15843 635"'
inside() {
  /usr/bin/python3 - m.eps <<'PY'
import sys
# the cells of the page's 22376 x 32000 rows and columns in graph units of
# a 6 x 4 in graph (32000 x 21333, y upwards)
ym = 21333
cells = [(0, 0), (0, 16000), (11188, 0)]
got = [list(map(int, l.split()[:4])) for l in open(sys.argv[1]) if l.rstrip().endswith(" Sln")]
ok = len(got) == 3
for (top, left), g in zip(cells, got):
    h, w = 11188, 16000
    x0, x1 = left + 0.05 * w, left + 0.95 * w
    y0, y1 = ym - (top + 0.95 * h) * ym / 23063, ym - (top + 0.05 * h) * ym / 23063
    ok = ok and all(x0 - 2 <= x <= x1 + 2 for x in g[0::2]) and all(y0 - 2 <= y <= y1 + 2 for y in g[1::2])
sys.exit(0 if ok else 1)
PY
}
check "margin" inside
# A version-1 file (legacy drawing records) is scaled into its cell
# through its own extent record: its page-corner diagonal ends at the
# corners of cells 1 and 2, in graph units through the page's 1% margins.
/usr/bin/python3 - <<'PY'
import struct
rec = bytes([0x81, 0x84, 1, 2, 0]) + struct.pack("<hh", 23063, 32000)
rec += bytes([0x70, 1, 0x30]) + struct.pack("<hhhh", 0, 0, 23063, 32000) + bytes([0, 0x0F])
open("v1.gph", "wb").write(rec)
xb = 32000 / (1.02 * 32000); xa = 0.01 * xb * 32000
yb = -21333 / (1.01 * 23063); ya = -23063 * yb
with open("v1.want", "w") as f:
    for top, left in ((0, 0), (0, 16000)):
        f.write(f"{xa + left * xb:.0f} {ya + top * yb:.0f} {xa + (left + 16000) * xb:.0f} {ya + (top + 11188) * yb:.0f}\n")
PY
run "graph7 using v1 v1" "$(eps v1.eps)"
check "version 1 cells" 'near v1.eps "$(sed -n 1p v1.want)" "$(sed -n 2p v1.want)"'
check "titles only" '[[ $(grep -c " Sln$" t.eps) -eq 0 && $(grep -c "(T) Stxtl$" t.eps) -eq 1 ]]'

# Crafted files, release 8 (graph7 using) and 33 (as is): a text longer
# than 504 bytes, a font name over 128, a format over 49, a dash count over
# 19, a sleep record outside the 1 to 100,000 ms that gdi sleep takes (the
# ten-byte file of one sleep of 2^31 - 1 ms, and one of 0 ms), a version-1
# text without its NUL, and a file cut after a whole line record are
# refused as not graph files; a label record's key is skipped and the line
# after it drawn.
/usr/bin/python3 - <<'PY'
import struct
def head(rel):
    return bytes([0x81, 0x84, rel, 2]) + bytes([0]) + struct.pack("<hhdd", 32000, 21333, 6.0, 4.0) + bytes([255, 255, 255])
line = bytes([0x30]) + struct.pack("<hhhh", 1000, 1000, 20000, 15000)
bad = {
    "text": bytes([0x96]) + struct.pack("<hhh", 100, 100, 505) + b"a" * 504 + b"\0",
    "font": bytes([0x94, 31]) + struct.pack("<h", 129) + b"f" * 128 + b"\0",
    "fmt": bytes([0x98]) + struct.pack("<hhhhh", 1, 0, 1, 2, 50) + b"%" * 49 + b"\0",
    "dash": bytes([0x94, 20]) + struct.pack("<h", 20) + struct.pack("<21i", *range(21)),
    "nap": bytes([0x35]) + struct.pack("<i", 0),
}
for rel, tag in ((8, "u"), (33, "s")):
    for name, rec in bad.items():
        open(f"{tag}{name}.gph", "wb").write(head(rel) + line + rec + line + bytes([0x0F]))
    open(f"{tag}cut.gph", "wb").write(head(rel) + line)
    key = bytes([0x99]) + struct.pack("<hhhh", 1, 0, 1, 2) + struct.pack("<Q", 0xDEADBEEFCAFEF00D)
    open(f"{tag}key.gph", "wb").write(head(rel) + key + line + bytes([0x0F]))
open("usleep.gph", "wb").write(bytes([0x81, 0x84, 8, 2, 0x35]) + struct.pack("<i", 2**31 - 1) + bytes([0x0F]))
open("ssleep.gph", "wb").write(head(33) + bytes([0x35]) + struct.pack("<i", 100001) + bytes([0x0F]))
old = bytes([0x81, 0x84, 1, 2, 0]) + struct.pack("<hh", 23063, 32000)
text = bytes([0x40]) + struct.pack("<hh", 100, 100) + bytes([0, 0, 3]) + b"abc"
open("unonul.gph", "wb").write(old + text + bytes([0x0F]))
PY
cmds=()
for k in text font fmt dash nap sleep cut nonul; do cmds+=("$(tryit "graph7 using u$k")"); done
for k in text font fmt dash nap sleep cut; do cmds+=("$(tryit "_asis use s$k")"); done
run "program define pen1" "version 7" "gph pen 1" end "${cmds[@]}" "graph7 using ukey" "$(eps ukey.eps)" "_asis use skey" "$(eps skey.eps)" \
  "$(tryit pen1)"
for k in text font fmt dash nap sleep cut nonul; do
  check "graph7 using refuses $k" '[[ $(said "graph7 using u'$k'") == "file u'$k'.gph not Talvo format" && $(rc_of "graph7 using u'$k'") == 610 ]]'
done
for k in text font fmt dash nap sleep cut; do
  check "_asis use refuses $k" '[[ $(said "_asis use s'$k'") == "file s'$k'.gph not Talvo format" && $(rc_of "_asis use s'$k'") == 610 ]]'
done
check "label key skipped" '[[ $(grep -c " Sln$" ukey.eps) -eq 1 && $(grep -c " Sln$" skey.eps) -eq 1 ]]'
check "graph closed after refusals" '[[ $(rc_of pen1) == 801 ]]'

# A translation replays the same records: a sleep outside the bounds is
# refused, one within them is translated.
/usr/bin/python3 - <<'PY'
import struct
head = bytes([0x81, 0x84, 33, 2, 0]) + struct.pack("<hhdd", 32000, 21333, 6.0, 4.0) + bytes([255, 255, 255])
for name, ms in (("tlong", 2**31 - 1), ("tok", 3)):
    open(name + ".gph", "wb").write(head + bytes([0x35]) + struct.pack("<i", ms) + bytes([0x0F]))
PY
run "$(tryit 'translate tlong.gph tl.eps, translator(gph2eps)')" "$(tryit 'translate tok.gph to.eps, translator(gph2eps)')"
check "translation refuses a long sleep" '[[ $(rc_of "translate tlong.gph tl.eps, translator(gph2eps)") == 610 && ! -e tl.eps ]]'
check "translation takes a short sleep" '[[ $(rc_of "translate tok.gph to.eps, translator(gph2eps)") == 0 && -s to.eps ]]'

# Extreme coordinates: a file whose extent is one unit scales its line's
# ends (and a point cloud's 32-bit bounds) far past the page; they stop at
# the ends of the display list's 16-bit coordinates, each in its own
# direction, instead of overflowing and wrapping round.
/usr/bin/python3 - <<'PY'
import struct
h = bytes([0x81, 0x84, 8, 2, 0]) + struct.pack("<hhdd", 1, 1, 6.0, 4.0) + bytes([255, 255, 255])
line = bytes([0x30]) + struct.pack("<hhhh", 32767, 32767, -32768, -32768)
cloud = bytes([0x92]) + struct.pack("<hhh", 1, 0, 1) + struct.pack("<iiii", 2**31 - 1, 2**31 - 1, -2**31, -2**31)
open("far.gph", "wb").write(h + line + cloud + bytes([0x0F]))
PY
run "$(tryit 'graph7 using far')" "$(eps far.eps)"
check "far coordinates held at the word's ends" '[[ $(rc_of "graph7 using far") == 0 && $(grep " Sln$" far.eps) == "32767 32767 -32768 -32768 Sln" ]]'

# _asis save and graph7's saving() on a full disk (no file may grow): 699,
# no new file left, and a file they would have replaced kept as it was.
printf 'old graph\n' >kept.gph
(
  trap '' XFSZ
  ulimit -f 0
  printf '%s\n' "gdi init 6 4 255 255 255" "gdi line 0 0 100 100" "gdi end" "$(tryit '_asis save full')" \
    "$(tryit '_asis save kept, replace')" "set obs 3" "gen x = _n" "$(tryit 'graph7 x x, saving(kept, replace)')" |
    "$prog" -q 2>/dev/null
) | cat >out
check "full disk" '[[ $(rc_of "_asis save full") == 699 && ! -e full.gph ]]'
check "full disk: the replaced files kept" \
  '[[ $(rc_of "_asis save kept, replace") == 699 && $(rc_of "graph7 x x, saving(kept, replace)") == 699 &&
     $(cat kept.gph) == "old graph" && -z $(ls -A | grep -e "^\.kept") ]]'

report
