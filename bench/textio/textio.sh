#!/usr/bin/env bash
# insheet and outsheet of an N-line x 10-column comma-separated file (five
# numeric columns of integers and decimals, five strings of up to 20
# characters), from the page cache; beside them pandas read_csv/to_csv
# (python3-pandas) and data.table fread/fwrite (r-cran-data.table) with one
# thread and with all threads, when those are installed.
# usage: textio.sh TALVO-PX SYSDIR [N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prog=$1
export SYSDIR_TALVO=$2
n=${3:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
/usr/bin/python3 - "$n" <<'PY'
import random, sys
n = int(sys.argv[1])
r = random.Random(1)
letters = "abcdefghijklmnopqrstuvwxyz"
with open("t.csv", "w") as f:
    f.write("a,b,c,d,e,s1,s2,s3,s4,s5\n")
    for i in range(n):
        nums = [str(i), str(r.randint(-1000, 1000)), "%.3f" % r.uniform(-1e4, 1e4), "%.6f" % r.random(), str(r.randint(0, 100))]
        strs = ["".join(r.choice(letters) for _ in range(r.randint(1, 20))) for _ in range(5)]
        f.write(",".join(nums + strs) + "\n")
PY
cat t.csv >/dev/null
mem=$(( n * 160 / 1048576 + 64 ))m
cat >run.do <<DO
set memory $mem
timer clear
timer on 1
insheet using t.csv, comma
timer off 1
timer on 2
outsheet using o.csv, comma replace
timer off 2
timer list
DO
"$prog" -q <run.do | grep -E '^ +[12]:' | sed 's/^ *//' |
  awk '{ k = $1 + 0; name[1] = "insheet"; name[2] = "outsheet"; printf "talvo %-10s %8.3f s\n", name[k], $2 }'
if /usr/bin/python3 -c 'import pandas' 2>/dev/null; then
  /usr/bin/python3 - <<'PY'
import time, pandas as pd
t = time.perf_counter(); df = pd.read_csv("t.csv"); a = time.perf_counter() - t
t = time.perf_counter(); df.to_csv("p.csv", index=False); b = time.perf_counter() - t
print("pandas read_csv %8.3f s" % a)
print("pandas to_csv   %8.3f s" % b)
PY
else
  echo "pandas: not installed (python3-pandas)"
fi
if Rscript -e 'library(data.table)' >/dev/null 2>&1; then
  Rscript -e '
library(data.table)
for (th in c(1L, getDTthreads(TRUE))) {
  setDTthreads(th)
  a <- system.time(d <- fread("t.csv"))[["elapsed"]]
  b <- system.time(fwrite(d, "r.csv"))[["elapsed"]]
  cat(sprintf("fread  (%2d threads) %8.3f s\nfwrite (%2d threads) %8.3f s\n", th, a, th, b))
}'
else
  echo "data.table: not installed (r-cran-data.table)"
fi
