#!/usr/bin/env bash
# Kova file built-ins against their peers: a loop of fget() over a text
# file of about 200 MB (Python "for line in f", R readLines); fputmatrix()
# and fgetmatrix() of a 5000 x 5000 real and of a 10^6-cell string column
# (numpy.save/load, pickle of 10^6 distinct strings); and autoloading 200
# functions from one .mlib. Seconds of each step measured inside each
# program (Talvo's timer, the peers' clocks), files in the page cache;
# Talvo runs with the given number of processors (default: all), the peers
# as they are. Each figure is the best of REPEAT runs (default 3).
# usage: kova_files.sh TALVO-PX SYSDIR [PROCESSORS [REPEAT]]
# Measured on the shared 8-core build machine (default RelWithDebInfo
# build, load average 12-14), 1 / 8 processors: fget loop 0.58 / 0.39 s
# (Python 0.30 / 0.28 s, R readLines 2.06 / 2.03 s); 5000 x 5000 real
# put+get 0.108 / 0.110 s (numpy save+load 0.117 / 0.084 s); 10^6 strings
# put+get 0.129 / 0.081 s (pickle 0.39 / 0.30 s); 200 functions autoloaded
# from one library 0.013 / 0.014 s. The steps timed run on one processor.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../ratio_table.sh"
prog=$1
export SYSDIR_TALVO=$2
procs=${3:-$(nproc)}
repeat=${4:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME=$work
# The processors used: those asked, at most the machine's.
procs=$(bench_procs_used "$prog" "$procs")
# The system interpreter, which has numpy.
py=${PYTHON:-/usr/bin/python3}
"$py" - <<'PY'
with open("lines.txt", "w") as f:
    line = "x" * 99 + "\n"
    for _ in range(2_000_000):
        f.write(line)
PY

best() { sort -g | head -n 1; }
# talvo SETUP-FILE TIMED-FILE: seconds of the timed do-file's lines, after
# the set-up do-file's, in one run of the program.
talvo() {
  local i
  for ((i = 0; i < repeat; i++)); do
    printf '%s\n' "set processors $procs" "do $1" "timer clear" "timer on 1" "do $2" "timer off 1" \
      "timer list 1" >run.do
    "$prog" -q <run.do | awk '$1 == "1:" { print $NF }'
  done | best
}
peer() {
  local i
  for ((i = 0; i < repeat; i++)); do "$@"; done | best
}
echo "$procs processors; load average at the start: $(uptime | sed 's/.*load average: //')"

: >none.do
cat >lines.do <<'DO'
kova
function countlines(fn)
{
    fh = fopen(fn, "r")
    n = 0
    while (rows(fget(fh))) n++
    fclose(fh)
    return(n)
}
n = countlines("lines.txt")
end
DO
echo "fget loop, 200 MB:        talvo $(talvo none.do lines.do)"
echo "                          python $(peer "$py" -c 'import time
t = time.perf_counter(); n = 0
for l in open("lines.txt"): n += 1
print(time.perf_counter() - t)')"
if command -v Rscript >/dev/null; then
  echo "                          R readLines $(peer Rscript -e 'cat(system.time(readLines("lines.txt"))[["elapsed"]], "\n")')"
fi

echo 'kova: X = runiform(5000, 5000)' >mat0.do
cat >mat.do <<'DO'
kova: fh = fopen("X.bin", "w"); fputmatrix(fh, X); fclose(fh)
kova: fh = fopen("X.bin", "r"); Y = fgetmatrix(fh); fclose(fh)
kova: unlink("X.bin")
DO
echo "5000x5000 real put+get:   talvo $(talvo mat0.do mat.do)"
echo "                          numpy $(peer "$py" -c 'import numpy as np, os, time
X = np.random.rand(5000, 5000)
t = time.perf_counter(); np.save("X.npy", X); Y = np.load("X.npy"); os.unlink("X.npy")
print(time.perf_counter() - t)')"

echo 'kova: S = J(1000000, 1, "abcdefghij")' >str0.do
cat >str.do <<'DO'
kova: fh = fopen("S.bin", "w"); fputmatrix(fh, S); fclose(fh)
kova: fh = fopen("S.bin", "r"); T = fgetmatrix(fh); fclose(fh)
kova: unlink("S.bin")
DO
echo "10^6 strings put+get:     talvo $(talvo str0.do str.do)"
echo "                          pickle $(peer "$py" -c 'import os, pickle, time
S = ["%010d" % i for i in range(1000000)]
t = time.perf_counter()
with open("S.pkl", "wb") as f: pickle.dump(S, f)
with open("S.pkl", "rb") as f: T = pickle.load(f)
os.unlink("S.pkl")
print(time.perf_counter() - t)')"

{
  echo "kova"
  for i in $(seq 200); do echo "function f$i(x) return(x+$i)"; done
  echo "end"
  echo "kova_mlib create lbench"
  printf 'kova_mlib add lbench'; for i in $(seq 200); do printf ' f%d()' "$i"; done; echo
} >mk.do
printf '%s\n' "do mk.do" | "$prog" -q >/dev/null
echo "kova_mlib index" >auto0.do
{
  echo "kova"
  for i in $(seq 200); do echo "f$i(1)"; done
  echo "end"
} >auto.do
echo "autoload 200 functions:   talvo $(talvo auto0.do auto.do)"
