#!/usr/bin/env bash
# Library code whose instructions are all well formed but whose operand-stack
# use is not: random members of a library get instructions exchanged for
# others of the same length that take or leave a different number of stack
# entries, and calls get other argument counts. Each mutant is refused with
# 3997 when it is called, or runs without harm; one whose instructions are
# all pops is refused, and so are some of the random ones.
# (Each runs at a terminal: a mutant still running after 10 seconds gets a
# break, which must end it; one that needs SIGKILL fails.)
# usage: kova_stack_untrusted.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
. "$(dirname "$0")/lib/mutants.bash"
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
    A = (y, 2 \ 3, 4)
    A[1, 2] = strlen(s)
    return(A[1, .])
}
function g(real scalar a, |b)
{
    if (args() > 1) a = a + b
    return(a')
}
function h(x) return(f(x) + (g(x), g(x, 1)))
end
kova_mlib create lst
kova_mlib add lst f() g() h()
DO
run 'do mk.do'
check "library written" '[[ -s lst.mlib ]]'

python3 - "$(dirname "$0")/lib" <<'PY'
import os, random, struct, sys
sys.path.insert(0, sys.argv[1])
from kova_code import code_of, length, starts_of
random.seed(61)
lib = open("lst.mlib", "rb").read()
os.remove("lst.mlib")
count, cap = struct.unpack_from("<ii", lib, 8)
# The copies this (little-endian) machine reads start at the second table.
own = [struct.unpack_from("<i", lib, 16 + 4 * cap + 4 * k)[0] for k in range(count)]

# One-word instructions that take 0 to 4 entries and leave -3 to +1.
SWAP = [2, 3, 20, 32, 41, 42, 72, 78, 79, 91, 116, 118]

# Mutant 0: the instructions of the last member (h) all pops, so that the
# stack runs down past the frame into the caller's entries and beyond.
b = bytearray(lib)
words, c = code_of(b, own[-1])
for s in starts_of(c, words):
    c[s:s + length(c, s)] = [2] * length(c, s)
struct.pack_into("<%di" % words, b, own[-1] + 18, *c)
os.mkdir("r0")
open("r0/lst.mlib", "wb").write(bytes(b))

for i in range(1, 80):
    b = bytearray(lib)
    for _ in range(random.randint(1, 3)):
        at = random.choice(own)
        words, c = code_of(b, at)
        starts = starts_of(c, words)
        picks = [s for s in starts if c[s] in SWAP or c[s] in (25, 119)]
        s = random.choice(picks)
        if c[s] == 25:
            c[s + 2] = random.randint(0, 5)
        elif c[s] == 119:
            c[s + 1] = random.randint(0, 5)
        else:
            c[s] = random.choice(SWAP)
        struct.pack_into("<%di" % words, b, at + 18, *c)
    os.mkdir("r%d" % i)
    open("r%d/lst.mlib" % i, "wb").write(bytes(b))
PY
cat >try.do <<'DO'
capture noisily kova: f(1)
capture noisily kova: g(1)
capture noisily kova: g(1, 2)
capture noisily kova: h(2)
display "survived"
DO
run_mutants 80
check "mutated stack use is refused or runs without a crash" '[[ $crashed -eq 0 ]]'
check "the all-pops mutant refused with 3997" 'grep -q "<istmt>:  3997  h() in ./lst.mlib: invalid code refused$" r0/out'
check "some random mutants refused" '[[ $(cat r[1-9]*/out | grep -c "invalid code refused") -gt 0 ]]'
report
