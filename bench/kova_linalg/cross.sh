#!/usr/bin/env bash
# Kova's cross products on X = sin(i + 2j), 10,000 rows and n = 200 and 400
# columns (the kernels share out rows of data up to 250 columns, rows of the
# result beyond): cross(X, X), cross(X, 1, X, 1), crossdev(X, m, X, m) with
# the column means m, and quadcross(X, X), timed inside Kova with
# timer_on/timer_off, best of 3 runs, at one processor and at all of them;
# beside numpy's X.T @ X on the same matrices (with a column of ones, and
# centred), with the ratios and the speed-up over one processor.
# usage: cross.sh TALVO_PX SYSDIR
set -euo pipefail
px=$1 sysdir=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
all=$(nproc)
for procs in 1 "$all"; do
  {
    echo "set processors $procs"
    for n in 200 400; do
      cat <<DO
kova: X = sin((1::10000) * J(1, $n, 1) + J(10000, 1, 2) * (1..$n)); m = J(1, 10000, 1/10000) * X
kova: timer_clear()
kova: timer_on(1); S = cross(X, X); timer_off(1)
kova: timer_on(2); S = cross(X, 1, X, 1); timer_off(2)
kova: timer_on(3); S = crossdev(X, m, X, m); timer_off(3)
kova: timer_on(4); S = quadcross(X, X); timer_off(4)
kova: t = J(1, 4, .); for (i = 1; i <= 4; i++) t[i] = timer_value(i)[1]
kova: t
DO
    done
  } >"$work/bench$procs.do"
  for run in 1 2 3; do
    SYSDIR_TALVO=$sysdir "$px" -q <"$work/bench$procs.do" |
      awk '/^ *1 \|/ {for (i = 3; i <= 6; i++) printf "%s ", $i} END {print ""}'
  done >"$work/kova$procs.txt"
done
OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 "$here/cross_numpy.py" >"$work/numpy1.txt"
/usr/bin/python3 "$here/cross_numpy.py" >"$work/numpy$all.txt"
python3 - "$work" "$all" <<'PY'
import sys
work, allp = sys.argv[1], sys.argv[2]
names = ["cross(X, X)", "cross(X, 1, X, 1)", "crossdev(X, m, X, m)", "quadcross(X, X)"]
peers = ["X.T @ X", "Xc.T @ Xc (ones)", "(X-m).T @ (X-m)", "X.T @ X"]
def kova(p):
    runs = [list(map(float, l.split())) for l in open("%s/kova%s.txt" % (work, p)) if l.strip()]
    return [min(r[i] for r in runs) for i in range(8)]
def numpy(p):
    lines = [l for l in open("%s/numpy%s.txt" % (work, p)) if l.strip()]
    print("numpy at %s: %s" % (p, lines[0].strip()))
    return [float(l.split()[-1]) for l in lines[1:]]
k1, kp = kova("1"), kova(allp)
n1, np_ = numpy("1"), numpy(allp)
for b, n in enumerate((200, 400)):
    for i in range(4):
        j = 4 * b + i
        print("n=%d %-22s 1 proc %.3f s (numpy %-18s %.3f s, ratio %.2f)   %s procs %.3f s (numpy %.3f s, ratio %.2f)   speed-up %.2f"
              % (n, names[i], k1[j], peers[i], n1[j], k1[j] / n1[j], allp, kp[j], np_[j], kp[j] / np_[j], k1[j] / kp[j]))
PY
