#!/usr/bin/env bash
# Kova file built-ins against their peers: a loop of fget() over a text
# file of about 200 MB (Python "for line in f", R readLines); fputmatrix()
# and fgetmatrix() of a 5000 x 5000 real and of a 10^6-cell string column
# (numpy.save/load, pickle); and autoloading 200 functions from one .mlib.
# Wall seconds of each step, from the page cache.
# usage: kova_files.sh TALVO-PX SYSDIR
# Measured on the shared 8-core build machine (release build): fget loop
# 1.21 s (Python 1.82 s, R readLines 3.66 s); 5000 x 5000 real put+get
# 4.1 s (numpy save+load 3.4 s); 10^6 strings put+get 0.63 s (pickle
# 2.66 s); 200 functions autoloaded from one library 0.38 s.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prog=$1
export SYSDIR_TALVO=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME=$work
# The system interpreter, which has numpy.
py=${PYTHON:-/usr/bin/python3}
"$py" - <<'PY'
with open("lines.txt", "w") as f:
    line = "x" * 99 + "\n"
    for _ in range(2_000_000):
        f.write(line)
PY
secs() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N); echo "$t1 - $t0" | bc; }
run() { printf '%s\n' "$@" >run.do; secs "$prog" -q <run.do; }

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
countlines("lines.txt")
end
DO
echo "fget loop, 200 MB:        talvo $(run 'do lines.do')"
echo "                          python $(secs "$py" -c 'n=0
for l in open("lines.txt"): n+=1')"
if command -v Rscript >/dev/null; then
  echo "                          R readLines $(secs Rscript -e 'length(readLines("lines.txt"))')"
fi

cat >mat.do <<'DO'
kova: X = runiform(5000, 5000)
kova: fh = fopen("X.bin", "w"); fputmatrix(fh, X); fclose(fh)
kova: fh = fopen("X.bin", "r"); Y = fgetmatrix(fh); fclose(fh)
DO
cat >mat0.do <<'DO'
kova: X = runiform(5000, 5000)
DO
t=$(run 'do mat.do'); t0=$(run 'do mat0.do')
echo "5000x5000 real put+get:   talvo $(echo "$t - $t0" | bc)"
echo "                          numpy $("$py" -c 'import numpy as np, time
X = np.random.rand(5000, 5000)
t = time.time(); np.save("X.npy", X); Y = np.load("X.npy"); print(time.time() - t)')"

cat >str.do <<'DO'
kova: S = J(1000000, 1, "abcdefghij")
kova: fh = fopen("S.bin", "w"); fputmatrix(fh, S); fclose(fh)
kova: fh = fopen("S.bin", "r"); T = fgetmatrix(fh); fclose(fh)
DO
cat >str0.do <<'DO'
kova: S = J(1000000, 1, "abcdefghij")
DO
t=$(run 'do str.do'); t0=$(run 'do str0.do')
echo "10^6 strings put+get:     talvo $(echo "$t - $t0" | bc)"
echo "                          pickle $("$py" -c 'import pickle, time
S = ["abcdefghij"] * 1000000
t = time.time(); pickle.dump(S, open("S.pkl", "wb")); T = pickle.load(open("S.pkl", "rb")); print(time.time() - t)')"

{
  echo "kova"
  for i in $(seq 200); do echo "function f$i(x) return(x+$i)"; done
  echo "end"
  echo "kova_mlib create lbench"
  printf 'kova_mlib add lbench'; for i in $(seq 200); do printf ' f%d()' "$i"; done; echo
} >mk.do
"$prog" -q <mk.do >/dev/null
{
  echo "kova_mlib index"
  echo "kova"
  for i in $(seq 200); do echo "f$i(1)"; done
  echo "end"
} >auto.do
echo "autoload 200 functions:   talvo $(run 'do auto.do')"
