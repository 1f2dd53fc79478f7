#!/bin/bash
# Benchmark of the exact sample space: _exact_msa y x1 x2 x3, condcons on
# 60, 100, 150 and 200 observations (one in ten a success; binary x1 and
# x2, x3 of 0..2),
# with the log of nodes per stage, the time and the peak memory of the
# process. There is no packaged peer.
#   usage: exact.sh TALVO-PX SYSDIR
set -u
prog=$(realpath "$1") sysdir=$(realpath "$2")/
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in 60 100 150 200; do
  cat >"$work/bench.do" <<EOD
clear
set obs $n
generate byte y = mod(_n * 7, 10) == 3
generate byte x1 = mod(_n * 3, 2)
generate byte x2 = mod(_n * 11, 7) < 3
generate byte x3 = mod(_n * 13, 3)
timer clear
timer on 1
_exact_msa y x1 x2 x3, f(f) condcons memory(4e9)
timer off 1
quietly timer list
display "_exact_msa N $n: " %8.3f r(t1) " s, " _N " vectors"
EOD
  cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work /usr/bin/time -f "peak memory %M kB" "$prog" -q <"$work/bench.do" 2>&1 |
    grep -oE "^_exact_msa.*|peak memory.*|^observation ($n|$((n / 2))):.*"
done
