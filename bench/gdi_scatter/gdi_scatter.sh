#!/bin/bash
# Times gdi scatter inside talvo-px (timer) on a serset of N points, with
# recording on, and reports the recording rate; then numpy writing the same
# records (opcode byte, two 16-bit positions) to a file with tofile.
#   usage: gdi_scatter.sh TALVO-PX SYSDIR [N]
set -u
prog=$1 sysdir=$2
n=${3:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/bench.do" <<DO
clear
quietly set memory 256m
quietly set obs $n
quietly gen double x = mod(_n * 7919, 100003) / 100003
quietly gen double y = mod(_n * 104729, 2003) / 2003
quietly serset create x y
local id = r(id)
gdi init 6 4 255 255 255
gdi xbeta = 32000
gdi ybeta = 21333
forvalues k = 1/3 {
  timer clear
  timer on 1
  gdi scatter \`id' 1 2
  timer off 1
  quietly timer list
  display "gdi_scatter run \`k' " %9.3f r(t1) "  MB/s " %9.1f 5 * $n / 1e6 / r(t1)
}
gdi end
DO
(cd "$work" && TMPDIR=$work SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" >"$work/log"); grep -E "^gdi_scatter|^r\(" "$work/log"
echo "--- numpy (structured records of 5 bytes, tofile)"
/usr/bin/python3 "$here/gdi_scatter_numpy.py" "$n" "$work/np.bin"
