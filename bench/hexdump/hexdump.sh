#!/usr/bin/env bash
# hexdump, analyze on SIZE_MB (default 1024) MiB of random bytes with a line
# feed about every 80 bytes, timed by the program's own timer, then numpy's
# pass computing the same counts; then a 64 MiB dump against xxd -g1.
# usage: hexdump.sh TALVO-PX SYSDIR
set -euo pipefail
prog=$1
export SYSDIR_TALVO=$2
here=$(cd "$(dirname "$0")" && pwd)
size=${SIZE_MB:-1024}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
/usr/bin/python3 "$here/make_file.py" big.bin "$size"
/usr/bin/python3 "$here/make_file.py" dump.bin 64
bytes=$(stat -c %s big.bin)
cat big.bin >/dev/null  # both passes read from the page cache
printf '%s\n' 'timer clear' 'timer on 1' 'quietly hexdump big.bin, analyze' 'timer off 1' \
  'quietly timer list' "display \"talvo-px hexdump, analyze: \" %7.3f r(t1) \" s  \" %8.1f $bytes / 1e6 / r(t1) \" MB/s\"" \
  'timer on 2' 'hexdump dump.bin' 'timer off 2' 'quietly timer list' \
  "display \"talvo-px hexdump (64 MiB dump): \" %7.3f r(t2) \" s\"" |
  "$prog" -q | grep '^talvo-px'
/usr/bin/python3 "$here/hexdump_numpy.py" big.bin
start=$(date +%s.%N)
xxd -g1 dump.bin >/dev/null
end=$(date +%s.%N)
printf 'xxd -g1 (64 MiB dump):          %7.3f s\n' "$(echo "$end - $start" | bc)"
