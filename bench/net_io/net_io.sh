#!/usr/bin/env bash
# Side by side on the same files, from the page cache: checksum of a 1 GiB
# file against cksum; a 200 MB download from a loopback file server against
# curl -s -o; copy, text of 500 MB of CR LF lines against dos2unix -n. Each
# step runs twice and the faster time is kept.
# usage: net_io.sh TALVO-PX SYSDIR [SCALE]   (SCALE divides the sizes)
set -euo pipefail
prog=$1
export SYSDIR_TALVO=$2
scale=${3:-1}
work=$(mktemp -d)
pid=
trap '[[ -n $pid ]] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
export HOME=$work
head -c $((1073741824 / scale)) /dev/urandom >big.bin
head -c $((200000000 / scale)) /dev/urandom >dl.bin
python3 - "$scale" <<'PY'
import sys
line = b"x" * 62 + b"\r\n"
n = 500_000_000 // int(sys.argv[1]) // len(line)
with open("crlf.txt", "wb") as f:
    block = line * 10000
    for _ in range(n // 10000):
        f.write(block)
PY
cat big.bin dl.bin crlf.txt >/dev/null
python3 -m http.server --bind 127.0.0.1 0 >srv.log 2>&1 &
pid=$!
for _ in $(seq 100); do port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' srv.log | head -1); [[ -n $port ]] && break; sleep 0.1; done

# The program's own timer around each step.
talvo_time() {  # do-lines...
  printf '%s\n' "timer clear" "timer on 1" "$@" "timer off 1" "timer list" |
    "$prog" -q | sed -n 's/^ *1: *\([0-9.]*\).*/\1/p'
}
best() { awk 'NR == 1 || $1 < m { m = $1 } END { printf "%.3f", m }'; }
wall() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N); echo "$t1 - $t0" | bc -l; }

t_ck=$( { talvo_time "checksum big.bin"; talvo_time "checksum big.bin"; } | best)
p_ck=$( { wall cksum big.bin; wall cksum big.bin; } | best)
t_dl=$( { rm -f a.bin; talvo_time "copy http://127.0.0.1:$port/dl.bin a.bin"; rm -f a.bin
          talvo_time "copy http://127.0.0.1:$port/dl.bin a.bin"; } | best)
p_dl=$( { wall curl -s -o b.bin "http://127.0.0.1:$port/dl.bin"; wall curl -s -o b.bin "http://127.0.0.1:$port/dl.bin"; } | best)
cmp a.bin dl.bin
t_tx=$( { rm -f lf1.txt; talvo_time "copy crlf.txt lf1.txt, text"; rm -f lf1.txt
          talvo_time "copy crlf.txt lf1.txt, text"; } | best)
p_tx=$( { rm -f lf2.txt; wall dos2unix -q -n crlf.txt lf2.txt; rm -f lf2.txt; wall dos2unix -q -n crlf.txt lf2.txt; } | best)
cmp lf1.txt lf2.txt
printf '%-34s %8s %8s %7s\n' step talvo peer ratio
printf '%-34s %8s %8s %7.2f\n' "checksum $(stat -c %s big.bin) B vs cksum" "$t_ck" "$p_ck" "$(echo "$t_ck / $p_ck" | bc -l)"
printf '%-34s %8s %8s %7.2f\n' "download $(stat -c %s dl.bin) B vs curl" "$t_dl" "$p_dl" "$(echo "$t_dl / $p_dl" | bc -l)"
printf '%-34s %8s %8s %7.2f\n' "copy, text $(stat -c %s crlf.txt) B vs dos2unix" "$t_tx" "$p_tx" "$(echo "$t_tx / $p_tx" | bc -l)"
