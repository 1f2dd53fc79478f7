#!/usr/bin/env bash
# Dataset files are untrusted: names that could not be variable names, a
# name given twice, and values that are neither numbers nor missing codes of
# their storage type must never reach the data. The files are written here
# byte by byte; each reader (use, use with a variable list, append, _merge,
# describe using, old releases) is tried on them.
# usage: dta_untrusted.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir

python3 - <<'EOF'
import struct

def dta(path, names, types, rows, release=114):
    """types: 'b','i','l','f','d' or an integer string width; rows: lists of
    raw bytes per cell (bytes objects)."""
    codes = {'b': 251, 'i': 252, 'l': 253, 'f': 254, 'd': 255}
    letters = {'b': ord('b'), 'i': ord('i'), 'l': ord('l'), 'f': ord('f'), 'd': ord('d')}
    nv = len(names)
    out = bytearray([release, 2, 1, 0]) + struct.pack('<Hi', nv, len(rows))
    out += b'label'.ljust(81, b'\0') + b'01 Jan 2020 00:00\0'
    for t in types:
        if release >= 113:
            out.append(codes[t] if t in codes else int(t))
        else:
            out.append(letters[t] if t in letters else int(t) + 127)
    for n in names:
        out += n.encode().ljust(33, b'\0')
    out += b'\0\0' * (nv + 1)
    fw = 49 if release >= 114 else 12
    for t in types:
        f = {'b': '%8.0g', 'i': '%8.0g', 'l': '%12.0g', 'f': '%9.0g', 'd': '%10.0g'}.get(t, '%9s')
        out += f.encode().ljust(fw, b'\0')
    out += b'\0' * 33 * nv + b'\0' * 81 * nv + b'\0' * 5
    for r in rows:
        for c in r:
            out += c
    open(path, 'wb').write(out)

D = lambda x: struct.pack('<d', x)
Dbits = lambda u: struct.pack('<Q', u)
Fbits = lambda u: struct.pack('<I', u)
inf, nan = float('inf'), float('nan')

# Names: each file has one bad name beside a good one, or a name twice.
for i, n in enumerate(['a b', '_n', 'in', 'str5', 'a\tb', '', 'x-y', '_cons']):
    dta('name%d.dta' % i, ['a', n], ['d', 'd'], [[D(1), D(2)]])
dta('dup.dta', ['a', 'a'], ['d', 'd'], [[D(1), D(2)]])
dta('dupold.dta', ['a', 'a'], ['d', 'd'], [[D(1), D(2)]], release=110)
dta('emark.dta', ['(e)'], ['d'], [[D(1)]])

# Values: id, then a double, a float, a byte, an int and a long.
dot_d = 0x7fe0000000000000
rows = [
    [D(1), D(nan), Fbits(0x7fc00000), b'\x80', struct.pack('<h', -32768), struct.pack('<i', -2**31)],
    [D(2), D(inf), Fbits(0x7f800000), b'\x01', struct.pack('<h', 2), struct.pack('<i', 2)],
    [D(3), D(-inf), Fbits(0xff800000), b'\x66', struct.pack('<h', 32742), struct.pack('<i', 2147483622)],
    [D(4), Dbits(dot_d + 1), Fbits(0x7f000001), b'\x7f', struct.pack('<h', 32767), struct.pack('<i', 2**31 - 1)],
    [D(5), Dbits(dot_d | (27 << 40)), Fbits(0x7f000000 + 27 * 0x800), b'\x00', struct.pack('<h', 0), struct.pack('<i', 0)],
    [D(6), Dbits(dot_d | (1 << 40)), Fbits(0x7f000800), b'\xff', struct.pack('<h', -1), struct.pack('<i', -1)],
    [D(7), D(-1e300), Fbits(0xc0000000), b'\x64', struct.pack('<h', 32740), struct.pack('<i', 2147483620)],
]
dta('vals.dta', ['id', 'd', 'f', 'b', 'i', 'l'], ['d', 'd', 'f', 'b', 'i', 'l'], rows)
dta('valsold.dta', ['id', 'd', 'f'], ['d', 'd', 'f'],
    [[D(1), D(nan), Fbits(0x7fc00000)], [D(2), D(-inf), Fbits(0xff800000)], [D(3), D(5), Fbits(0x40000000)]],
    release=110)
EOF

# Every bad name, and a name twice, is a corrupt file for each reader.
for f in name0 name1 name2 name3 name4 name5 name6 name7 dup dupold; do
  run "use $f" "_describe using $f" "use a using $f" \
      'drop _all' 'set obs 1' 'generate double a = 1' "append using $f" "_merge using $f"
  n=$(grep -c -xF "file $f.dta is corrupt" out)
  check "$f refused by use, _describe, use a, append, _merge" "[[ $n -eq 5 ]]"
  check "$f refused with 688" "[[ \$(grep -c -xF 'r(688);' out) -eq 5 ]]"
done
# The estimation-sample marker is a valid name only as the byte it is.
run 'use emark'
check "(e) as a double refused" "grep -qxF 'file emark.dta is corrupt' out"

# Values that are not numbers or missing codes read as . and sort in order;
# numbers and valid codes are kept. Expected values per observation 1 to 7.
cat >check.do <<'EOF'
args var values
forvalues j = 1/7 {
  local w : word `j' of `values'
  assert `var' == `w' in `j'
}
EOF
cat >vals.do <<'EOF'
program checkvals
  sort id
  do check d ". . . . . .a -1e300"
  do check f ". . . . . .a -2"
  do check b ". 1 .a .z 0 -1 100"
  do check i ". 2 .a .z 0 -1 32740"
  do check l ". 2 .a .z 0 -1 2147483620"
end
use vals
checkvals
sort d
assert d[1] == -1e300 & d[2] == . & d[_N] == .a
sort f
assert f[1] == -2 & f[2] == . & f[_N] == .a
use id f using vals
assert f == . in 1/5
drop _all
set obs 1
generate double id = 0
append using vals
drop in 1
checkvals
drop _all
set obs 7
generate double id = _n
_merge using vals
checkvals
use valsold, clear
sort id
assert d == . in 1/2
assert f == . in 1/2
assert d == 5 & f == 2 in 3
display "all checked"
EOF
run 'do vals.do'
check "bad values read as ., by use, append, _merge and an old release" \
  "! grep -q '^r(' out && grep -qxF 'all checked' out"
report
