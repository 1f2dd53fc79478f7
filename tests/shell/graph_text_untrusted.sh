#!/usr/bin/env bash
# Graph text at any size and from damaged graph files: a text size far past
# the page with a long text draws in the stroke font and in the PostScript
# font within the page's reach, and random graph files full of text
# registers and texts, damaged at random, are translated to EPS or refused
# without a crash or a hang.
# usage: graph_text_untrusted.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
lib=$(cd "$(dirname "$0")/lib" && pwd)
enter_home_workdir

long=$(printf 'W%.0s' $(seq 1 500))
big=("gdi init 6 4 255 255 255" "gdi textsize = 1000000" "gdi textchange" "gdi text 16000 10000 $long"
  "gdi texthalign = right" "gdi textangle = 45" "gdi textchange" "gdi text 30000 20000 $long" "gdi end")
run "${big[@]}" "translate @Graph s.eps, translator(Graph2eps) talvofonts(on)" \
  "translate @Graph p.eps, translator(Graph2eps)"
has() { grep -qxF -- "$1" out; }
# The largest coordinate of the moves and lines drawn, and of the text sizes.
widest() { awk -v f="$2" '$NF == f { for (i = 1; i <= NF - 1; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }' "$1"; }
# Under the sanitizers, any report of undefined behaviour fails too.
clean() { ! grep -q "runtime error\|Sanitizer" err; }
check "stroke text written" 'has "(file s.eps written in EPS format)" && clean'
check "stroke text near the page" '[[ $(widest s.eps Sl) -gt 0 && $(widest s.eps Sl) -le 320000 && $(widest s.eps Sm) -le 320000 ]]'
check "PostScript text at most the page" 'has "(file p.eps written in EPS format)" && [[ $(grep -c " Stxt[lr]$" p.eps) -eq 2 ]] &&
  awk "/ Stxt[lcr]\$/ { if (\$4 > 32000) bad = 1 } END { exit bad }" p.eps'

# Random graph files of text registers (sizes past any page, infinite, not
# a number; any angle and alignment) and texts, whole and damaged.
python3 - "$lib" <<'PY'
import random, struct, sys
sys.path.insert(0, sys.argv[1])
from mutate import mutate
rng = random.Random(69)
sizes = [12.0, 0.0, -40.0, 1e6, -1e6, 1e12, 1e300, float("inf"), float("-inf"), float("nan"), 5e-324]
pool = b"AWg (){}\\%" + "\u00e9\u20ac".encode() + bytes(range(128, 256))

def graph():
    b = bytes([129, 132, 33, 2]) + bytes([0]) + struct.pack("<hhddBBB", 32000, 21333, 6.0, 4.0, 255, 255, 255)
    for _ in range(rng.randint(1, 6)):
        b += bytes([148, 11]) + struct.pack("<d", rng.choice(sizes))
        b += bytes([148, 12]) + struct.pack("<h", rng.choice([0, 450, 900, -900, 3599, 32767, -32768]))
        b += bytes([148, 13, rng.randrange(4), 148, 14, rng.randrange(5), 148, 15])
        text = bytes(rng.choice(pool) for _ in range(rng.choice([1, 10, 200, 502])))
        x, y = rng.choice([0, 16000, 32767, -32768]), rng.choice([0, 10000, 32767, -32768])
        if rng.random() < 0.7:
            b += bytes([150]) + struct.pack("<hhh", x, y, len(text) + 1) + text + b"\0"
        else:
            b += bytes([56]) + struct.pack("<h", len(text) + 1) + text + b"\0"
    return bytearray(b + bytes([15]))

with open("m.do", "w") as f:
    for i in range(80):
        b = graph()
        if i % 2:
            b = mutate(b, rng, rng.randint(1, 8))
        open("t%d.gph" % i, "wb").write(bytes(b))
        f.write("capture translate t%d.gph s%d.eps, translator(gph2eps) talvofonts(on)\n" % (i, i))
        f.write("capture translate t%d.gph p%d.eps, translator(gph2eps)\n" % (i, i))
    f.write('display "survived"\n')
PY
timeout 300 "$prog" -q <m.do >out 2>err
status=$?
check "damaged graph text without a crash" '[[ $status -eq 0 ]] && has "survived" && clean'
check "whole graphs written" '[[ -e s0.eps && -e p0.eps && -e s78.eps && -e p78.eps ]]'
report
