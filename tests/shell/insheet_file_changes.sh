#!/usr/bin/env bash
# insheet of a file that another process rewrites all the while (two texts
# of the same size whose line ends lie in different places, written over
# each other in place): every read either loads or ends with 691, and the
# program never stops on an assertion or a signal.
# usage: insheet_file_changes.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
export SYSDIR_TALVO=$(realpath "$2")/
enter_home_workdir

python3 - <<'PY'
# Two texts of 4 MB: lines of 9 or of 13 bytes, the first of the other
# cut to the same size.
a = "".join("%d,%d,7\n" % (i % 1000, i % 10) for i in range(600000))
b = "".join("%d,%d,%d\n" % (i, i % 7, i % 1000) for i in range(600000))
n = min(len(a), len(b))
open("a.txt", "w").write(a[:n])
open("b.txt", "w").write(b[:n])
open("f.csv", "w").write(a[:n])
PY
python3 - <<'PY' &
import os, time
texts = [open(n, "rb").read() for n in ("a.txt", "b.txt")]
fd = os.open("f.csv", os.O_WRONLY)
end = time.time() + 60
k = 0
while time.time() < end and not os.path.exists("stop"):
    os.pwrite(fd, texts[k % 2], 0)
    k += 1
PY
writer=$!
printf '%s\n' 'forvalues i = 1/30 {' 'capture insheet using f.csv, comma clear' 'display "rc " _rc' '}' |
  "$prog" -q >out 2>err
status=$?
touch stop
wait "$writer"
check "the program ends well (status $status)" "[[ $status -eq 0 ]]"
check "no assertion" "! grep -qi 'assert' err"
check "thirty reads reported" "[[ \$(grep -c '^rc ' out) -eq 30 ]]"
check "each read loads or is 691: $(grep '^rc ' out | sort | uniq -c | tr '\n' ' ')" \
  "! grep '^rc ' out | grep -vqxE 'rc (0|691)'"
report
