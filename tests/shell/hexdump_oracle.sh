#!/usr/bin/env bash
# hexdump against independent programs on random files: the analysis
# (line-end counts, line lengths, all 256 byte counts, end of line at end of
# file) against python3 counting by the rules, and dumps with from() and to()
# against xxd -g1.
# usage: hexdump_oracle.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir

python3 - <<'PY'
import random
random.seed(7)
def body(n, ends):
    out = bytearray()
    while len(out) < n:
        out += bytes(random.choice(range(32, 127)) for _ in range(random.randint(0, 90)))
        out += random.choice(ends)
    return out
open("cr.bin", "wb").write(body(4000, [b"\r"]) + b"tail")
open("mixed.bin", "wb").write(body(6000, [b"\r", b"\n", b"\r\n", b"\n\r"]) + b"\r")
open("binary.bin", "wb").write(bytes(random.randrange(256) for _ in range(3000)))
PY

for f in cr mixed binary; do
  {
    echo "quietly hexdump $f.bin, results"
    echo 'display "R " r(Windows) " " r(Mac) " " r(Unix) " " r(lnum) " " r(eoleof) " " r(lmin) " " r(lmax)'
    echo 'display "L " r(l1) " " r(l2) " " r(l3) " " r(l4) " " r(l5) " " r(filesize)'
    echo 'forvalues i = 0/255 {'
    echo 'display "C `i'"'"' " r(c`i'"'"')'
    echo '}'
  } >in.do
  "$prog" -q <in.do >out.$f 2>/dev/null
  python3 - "$f" >want.$f <<'PY'
import sys
d = open(sys.argv[1] + ".bin", "rb").read()
cnt = [0] * 256
for b in d: cnt[b] += 1
crlf = sum(1 for i in range(1, len(d)) if d[i] == 10 and d[i - 1] == 13)
lens, ln, prev = [], 0, None
for b in d:
    if b == 10:
        lens.append(ln); ln = 0
    elif prev == 13:
        lens.append(ln); ln = 1
    else:
        ln += 1
    prev = b
if prev == 13: lens.append(ln); eol = 1
elif ln > 0: lens.append(ln); eol = 0
else: eol = 1 if prev == 10 else 0
lnum = cnt[10] + cnt[13] - crlf + (1 if d and not eol else 0)
f5 = [str(x) for x in lens[:5]] + ["."] * (5 - min(5, len(lens)))
print("R", crlf, cnt[13] - crlf, cnt[10] - crlf, lnum, eol, min(lens), max(lens))
print("L", *f5, len(d))
for i in range(256): print("C", i, cnt[i])
PY
  check "$f: analysis matches" "diff <(grep -E '^[RLC] ' out.$f) want.$f"
done

# Dumps: the bytes shown from the line holding from() to to() equal xxd's.
for range in "1 3000" "100 1000" "17 17" "2990 5000"; do
  set -- $range
  echo "hexdump binary.bin, from($1) to($2)" | "$prog" -q >dump.out 2>/dev/null
  start=$(( ($1 - 1) / 16 * 16 ))
  end=$(( $2 < 3000 ? $2 : 3000 ))
  mine=$(grep -aE '^ +[0-9a-f]+ \| ' dump.out | cut -c 1-59 |
    awk -F'|' '{gsub(/ /, "", $2); printf "%s", $2}')
  theirs=$(xxd -g1 -s "$start" -l $((end - start)) binary.bin | cut -d' ' -f2-17 | tr -d ' \n')
  addr=$(grep -aE '^ +[0-9a-f]+ \| ' dump.out | head -n 1 | awk '{print $1}')
  check "dump from($1) to($2)" '[[ -n $mine && $mine == "$theirs" && $((16#$addr)) -eq $start ]]'
done
report
