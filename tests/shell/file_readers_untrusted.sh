#!/usr/bin/env bash
# The XML, workbook and transport readers on untrusted files: three members
# joined in one transport file are described one by one; a version 8
# library is refused with an empty dataset left, a transport file cut at
# any byte is refused or read without a crash, and random mutations of
# files written here are refused or read without a crash or a hang.
# usage: file_readers_untrusted.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir

run 'quietly set obs 3' 'generate x = _n' 'generate str4 s = "s" + string(_n)' \
    'label define yn 1 "yes"' 'label values x yn' \
    'fdasave one' 'quietly drop in 1' 'fdasave two, vallabfile(none)' 'quietly drop in 1' \
    'fdasave three, vallabfile(none)' 'xmlsave k, legible' 'xmlsave w, doctype(excel)'
python3 - <<'PY'
a, b, c = (open(n + ".xpt", "rb").read() for n in ("one", "two", "three"))
open("joined.xpt", "wb").write(a + b[240:] + c[240:])
PY
run 'fdadescribe joined' 'display r(n_members) "|" r(members) "|" r(N) "|" r(k)' \
    'fdause joined, member(two) clear' 'display _N " " s[1]'
check "three members described" 'grep -q "^3|one two three|1|2$" out'
check "named member loaded" 'grep -q "^2 s2$" out'

# A version 8 library.
python3 - <<'PY'
lib8 = b"HEADER RECORD*******LIBV8   HEADER RECORD!!!!!!!000000000000000000000000000000  "
open("v8.xpt", "wb").write(lib8 + b" " * 160)
PY
run 'capture noisily fdause v8, clear' 'display "rc=" _rc " N=" _N'
check "version 8 refused" 'grep -q "file v8.xpt not .xpt format" out && grep -q "rc=610 N=0" out'

# A transport file cut anywhere before its observations (library and
# member headers, variable descriptors, observation header) is refused
# with a file error by fdause and fdadescribe, never a crash; cut inside
# the observations it may still be read.
python3 - <<'PY'
d = open("one.xpt", "rb").read()
obs = d.find(b"HEADER RECORD*******OBS") + 80
with open("cut.do", "w") as f:
    for n in range(0, len(d)):
        open("cut%d.xpt" % n, "wb").write(d[:n])
        tag = "h" if n < obs else "o"
        f.write("capture fdause cut%d, clear\ndisplay \"%s \" _rc\n" % (n, tag))
        f.write("capture fdadescribe cut%d\ndisplay \"%s \" _rc\n" % (n, tag))
    f.write('display "survived"\n')
PY
timeout 120 "$prog" -q <cut.do >out 2>err
status=$?
check "cut transport files read without a crash" '[[ $status -eq 0 ]] && grep -q "^survived$" out'
check "cut headers refused with 610 or 612" '! grep "^h " out | grep -qvE "^h 61[02]$" && grep -q "^h 612$" out'
check "cut observations read or refused" '! grep "^o " out | grep -qvE "^o (0|61[02])$"'

# Random mutations never crash or hang the readers.
python3 - "$(dirname "$0")/lib" <<'PY'
import random, sys
sys.path.insert(0, sys.argv[1])
from mutate import mutate
random.seed(45)
for name, ext in (("k", "xml"), ("w", "xml"), ("one", "xpt")):
    base = bytearray(open(name + "." + ext, "rb").read())
    for i in range(60):
        b = mutate(bytearray(base), random, random.randint(1, 12))
        open("m%s%d.%s" % (name, i, ext), "wb").write(bytes(b))
with open("m.do", "w") as f:
    for i in range(60):
        f.write("capture xmluse mk%d, clear\ncapture xmluse mw%d, clear firstrow\n" % (i, i))
        f.write("capture fdause mone%d, clear\n" % i)
    f.write('display "survived"\n')
PY
timeout 120 "$prog" -q <m.do >out 2>err
status=$?
check "mutated files read without a crash" '[[ $status -eq 0 ]] && grep -q "^survived$" out'
report
