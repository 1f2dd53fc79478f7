#!/usr/bin/env bash
# Object files damaged so that a loop's conditional jump points back at the
# loop's head: the fused load-and-test of a while loop, the fused pair of
# loads and comparison of a for loop, a comparison and its jump, and a test
# of a value the machine pushed. Run at a terminal, each loops until the
# break (SIGINT) stops it with r(1); the other functions and the next
# commands run. A run the break does not stop is killed and fails.
# usage: kova_jump_break.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
. "$(dirname "$0")/lib/mutants.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir

cat >mk.do <<'DO'
kova
function jw(x)
{
    while (x) x = x - 1
    return(x)
}
function jf(n)
{
    s = 0
    for (i = 1; i <= n; i++) s = s + i
    return(s)
}
function jv(x)
{
    while (x > 0.5) x = x - 1
    return(x)
}
function je(real scalar x)
{
    while (x & 1) x = x - 1
    return(x)
}
end
kova_mosave jw()
kova_mosave jf()
kova_mosave jv()
kova_mosave je()
DO
run 'do mk.do'
check "object files written" '[[ -s jw.mo && -s jf.mo && -s jv.mo && -s je.mo ]]'

# In r<k> the k-th function's first conditional jump after its loop's head
# (the target of the loop's jump back) is pointed at that head: one byte of
# the code this machine reads (the little-endian copy) changes.
python3 - "$(dirname "$0")/lib" <<'PY'
import os, shutil, struct, sys
sys.path.insert(0, sys.argv[1])
from kova_code import code_of, starts_of
names = ["jw", "jf", "jv", "je"]
# The instruction each damaged jump is (10 a jump on the condition, 28 a
# test of the top of the stack) and the instruction at the head.
want = {"jw": (28, 7), "jf": (10, 7), "jv": (10, 7), "je": (28, 7)}
for k, name in enumerate(names):
    d = "r%d" % k
    os.mkdir(d)
    for other in names:
        shutil.copy(other + ".mo", d)
    b = bytearray(open(name + ".mo", "rb").read())
    at = 0x62  # the function's record in an object file
    n, code = code_of(b, at)
    starts = starts_of(code, n)
    back = next(j for j in starts if code[j] == 1 and code[j + 1] < j)
    head = code[back + 1]
    jump = next(j for j in starts if head <= j < back and code[j] in (10, 28))
    assert (code[jump], code[head]) == want[name] and code[jump + 1] > head, (name, code)
    word = at + 18 + 4 * (jump + 1)
    assert b[word + 1:word + 4] == b"\0\0\0" and head < 256
    b[word] = head
    open(os.path.join(d, name + ".mo"), "wb").write(bytes(b))
PY
cat >try.do <<'DO'
kova: jw(0)
kova: jf(0)
kova: jv(0)
kova: je(2)
display "survived"
DO
run_mutants 4 2
check "each damaged loop stopped by the break" '[[ $crashed -eq 0 ]]'
# In each run one command is broken and the three sound functions answer 0.
for k in 0 1 2 3; do
  check "r$k: one command broken, three answered" \
    '[[ $(grep -c "^r(1);$" r'$k'/out) -eq 1 && $(grep -c "^  0$" r'$k'/out) -eq 3 ]]'
done
report
