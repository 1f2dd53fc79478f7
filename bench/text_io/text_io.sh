#!/usr/bin/env bash
# Text data and archives on N observations of 10 numbers (about 1 GB at the
# default 10^7): free-format infile, infix of the same in fixed columns,
# outfile with comma, filefilter turning CR LF into LF, and zipfile and
# unzipfile of a folder holding those files; beside them data.table
# fread/fwrite with one thread (r-cran-data.table), pandas read_csv/to_csv
# (python3-pandas), Python bytes.replace and Info-ZIP zip -r -6 / unzip.
# usage: text_io.sh TALVO-PX SYSDIR [N]
set -euo pipefail
prog=$1
export SYSDIR_TALVO=$2
n=${3:-10000000}
work=${TEXT_IO_DIR:-$(mktemp -d)}
trap 'rm -rf "$work"' EXIT
cd "$work"
/usr/bin/python3 - "$n" <<'PY'
import random, sys
n = int(sys.argv[1])
r = random.Random(1)
with open("free.raw", "w") as f, open("fixed.raw", "w") as g, open("crlf.txt", "w", newline="") as h:
    for i in range(n):
        v = [r.randint(-99999, 99999) for _ in range(5)] + [r.randint(0, 9999999) / 1000 for _ in range(5)]
        f.write(" ".join(str(x) for x in v) + "\n")
        g.write("".join("%10s" % x for x in v) + "\n")
        h.write(" ".join(str(x) for x in v) + "\r\n")
PY
mb=$(( $(stat -c %s free.raw) / 1048576 ))
cols=$(for k in $(seq 1 10); do printf 'v%d %d-%d ' $k $(( k * 10 - 9 )) $(( k * 10 )); done)
cat free.raw fixed.raw crlf.txt >/dev/null
cat >run.do <<DO
set memory $(( n * 60 / 1048576 + 256 ))m
timer clear
timer on 1
infile v1-v10 using free.raw
timer off 1
timer on 3
outfile using out.csv, comma replace
timer off 3
clear
timer on 2
infix $cols using fixed.raw
timer off 2
clear
timer on 4
filefilter crlf.txt lf.txt, from(\W) to(\U) replace
timer off 4
timer on 5
zipfile a.zip free.raw fixed.raw, overwrite
timer off 5
timer list
DO
mkdir -p x
echo "files: $mb MB of free-format text"
"$prog" -q <run.do | grep -E '^ +[1-5]:' | sed 's/^ *//' |
  awk '{ k = $1 + 0; name[1] = "infile"; name[2] = "infix"; name[3] = "outfile,comma"; name[4] = "filefilter"; name[5] = "zipfile";
         printf "talvo %-14s %8.3f s\n", name[k], $2 }'
(cd x && printf 'timer clear\ntimer on 6\nunzipfile ../a.zip, overwrite\ntimer off 6\ntimer list\n' | "$prog" -q |
  grep -E '^ +6:' | awk '{ printf "talvo %-14s %8.3f s\n", "unzipfile", $2 }')
/usr/bin/python3 - <<'PY'
import time
d = open("crlf.txt", "rb").read()
t = time.perf_counter(); e = d.replace(b"\r\n", b"\n"); a = time.perf_counter() - t
print("python bytes.replace %8.3f s" % a)
try:
    import pandas as pd
    t = time.perf_counter(); df = pd.read_csv("free.raw", sep=" ", header=None); a = time.perf_counter() - t
    t = time.perf_counter(); df.to_csv("p.csv", index=False, header=False); b = time.perf_counter() - t
    print("pandas read_csv      %8.3f s\npandas to_csv        %8.3f s" % (a, b))
except ImportError:
    print("pandas: not installed (python3-pandas)")
PY
if Rscript -e 'library(data.table)' >/dev/null 2>&1; then
  Rscript -e '
library(data.table); setDTthreads(1L)
a <- system.time(d <- fread("free.raw", sep = " ", header = FALSE))[["elapsed"]]
b <- system.time(fwrite(d, "r.csv"))[["elapsed"]]
cat(sprintf("fread  (1 thread)    %8.3f s\nfwrite (1 thread)    %8.3f s\n", a, b))'
else
  echo "data.table: not installed (r-cran-data.table)"
fi
s=$(date +%s.%N); zip -q -6 -r z.zip free.raw fixed.raw; e=$(date +%s.%N)
echo "zip -r -6            $(echo "$e - $s" | bc) s"
rm -rf y && mkdir y && s=$(date +%s.%N); (cd y && unzip -q ../z.zip); e=$(date +%s.%N)
echo "unzip                $(echo "$e - $s" | bc) s"
