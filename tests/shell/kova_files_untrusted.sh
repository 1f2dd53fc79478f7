#!/usr/bin/env bash
# Kova library and matrix files from untrusted hands: random mutations of a
# library holding a function with loops, strings and pointers, and of a
# file of matrices with pointers, strings and complex numbers, are refused
# or run without a crash. (A mutated function may loop for ever, as a
# written one may: a run that has not ended after 20 seconds is stopped
# and counts as survived.)
# usage: kova_files_untrusted.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir

cat >mk.do <<'DO'
kova
function f(x)
{
    y = x + 1
    s = "abc" + strofreal(y)
    for (i = 1; i <= 3; i++) y = y * 2
    p = &y
    return((*p, strlen(s)))
}
end
kova_mlib create lfz
kova_mlib add lfz f()
kova: A = (1, 2 \ 3, 4); P = (&A, &A, NULL); C = (1 + 2i, 3)
kova: fh = fopen("m.bin", "w"); fputmatrix(fh, P); fputmatrix(fh, ("a", "", "bc")); fputmatrix(fh, C); fclose(fh)
DO
run 'do mk.do'
check "library and matrix file written" '[[ -s lfz.mlib && -s m.bin ]]'

python3 - <<'PY'
import os, random
random.seed(51)
lib, mat = open("lfz.mlib", "rb").read(), open("m.bin", "rb").read()
os.remove("lfz.mlib")
for i in range(60):
    os.mkdir("r%d" % i)
    b = bytearray(lib)
    for _ in range(random.randint(1, 6)):
        # Mostly the member, sometimes the header.
        at = random.randrange(20516, len(b)) if random.random() < 0.9 else random.randrange(20516)
        b[at] = random.randrange(256)
    open("r%d/lfz.mlib" % i, "wb").write(bytes(b))
    m = bytearray(mat)
    for _ in range(random.randint(1, 4)):
        m[random.randrange(len(m))] = random.randrange(256)
    open("r%d/m.bin" % i, "wb").write(bytes(m))
PY
cat >try.do <<'DO'
capture noisily kova: f(1)
kova: fh = fopen("m.bin", "r"); x = _fgetmatrix(fh); y = _fgetmatrix(fh); z = _fgetmatrix(fh); fclose(fh)
capture noisily kova_describe using lfz
display "survived"
DO
crashed=0
for i in $(seq 0 59); do
  (cd "r$i" && HOME=$PWD timeout -s KILL 20 "$prog" -q <../try.do >out 2>err)
  status=$?
  if [[ $status -ne 0 && $status -ne 137 ]] || { [[ $status -eq 0 ]] && ! grep -q '^survived$' "r$i/out"; }; then
    echo "mutant $i: status $status"
    crashed=$((crashed + 1))
  fi
done
check "mutated libraries and matrix files run without a crash" '[[ $crashed -eq 0 ]]'
report
