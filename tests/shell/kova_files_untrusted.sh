#!/usr/bin/env bash
# Kova library and matrix files from untrusted hands: random mutations of a
# library holding functions with loops, strings, pointers and a structure,
# and of a file of matrices with pointers, strings and complex numbers, are
# refused or run without a crash. (A mutated function may loop for ever, as
# a written one may: each runs at a terminal, and a run still going after
# 10 seconds gets a break, which must end the loop; one that needs SIGKILL
# fails.)
# usage: kova_files_untrusted.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
. "$(dirname "$0")/lib/mutants.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir

cat >mk.do <<'DO'
kova
struct pt {
    real scalar x
    string scalar s
    pointer(real) scalar p
}
function g(real scalar a, |b)
{
    struct pt scalar q
    q = pt()
    q.x = a
    q.s = "t"
    if (args() > 1) q.x = q.x + b
    return(q.x + strlen(q.s))
}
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
kova_mlib add lfz pt() g() f()
kova: A = (1, 2 \ 3, 4); P = (&A, &A, NULL); C = (1 + 2i, 3)
kova: fh = fopen("m.bin", "w"); fputmatrix(fh, P); fputmatrix(fh, ("a", "", "bc")); fputmatrix(fh, C); fclose(fh)
DO
run 'do mk.do'
check "library and matrix file written" '[[ -s lfz.mlib && -s m.bin ]]'

python3 - "$(dirname "$0")/lib" <<'PY'
import os, random, sys
sys.path.insert(0, sys.argv[1])
from mutate import mutate
random.seed(52)
lib, mat = open("lfz.mlib", "rb").read(), open("m.bin", "rb").read()
os.remove("lfz.mlib")
# Mostly the members, sometimes the header.
members = lambda rng, n: rng.randrange(20516, n) if rng.random() < 0.9 else rng.randrange(20516)
for i in range(60):
    os.mkdir("r%d" % i)
    b = mutate(bytearray(lib), random, random.randint(1, 6), members, change=0.8, cut=0.9, run=16)
    open("r%d/lfz.mlib" % i, "wb").write(bytes(b))
    m = mutate(bytearray(mat), random, random.randint(1, 4), change=1.0)
    open("r%d/m.bin" % i, "wb").write(bytes(m))
PY
cat >try.do <<'DO'
capture noisily kova: f(1)
capture noisily kova: g(1)
capture noisily kova: g(1, 2)
capture noisily kova: s = pt()
kova: fh = fopen("m.bin", "r"); x = _fgetmatrix(fh); y = _fgetmatrix(fh); z = _fgetmatrix(fh); fclose(fh)
capture noisily kova_describe using lfz
display "survived"
DO
run_mutants 60
check "mutated libraries and matrix files run without a crash" '[[ $crashed -eq 0 ]]'
report
