#!/usr/bin/env bash
# Kova operators (kova_ops_bench) beside numpy on Debian's reference BLAS,
# one thread, and R's %*% on the same shapes: the 2000x2000 real and
# 1000x1000 complex products, and X*Y, X+Y, X/2 and X.T (copied) on 10^7
# elements; then whole statements through talvo-px with hyperfine.
# usage: kova_ops.sh KOVA_OPS_BENCH TALVO_PX SYSDIR
set -euo pipefail
prog=$1 px=${2:-} sysdir=${3:-}
"$prog"
if /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
  OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1 /usr/bin/python3 - <<'PY'
import time, numpy as np
def best(f, k=3):
    b = 1e9
    for _ in range(k):
        t = time.perf_counter(); f(); b = min(b, time.perf_counter() - t)
    return b
rng = np.random.default_rng(1)
A = rng.random((2000, 2000)); B = rng.random((2000, 2000))
print("numpy A@B real 2000:     %.3f s" % best(lambda: A @ B, 2))
Ac = rng.random((1000, 1000)) + 1j * rng.random((1000, 1000))
Bc = rng.random((1000, 1000)) + 1j * rng.random((1000, 1000))
print("numpy A@B complex 1000:  %.3f s" % best(lambda: Ac @ Bc, 2))
X = rng.random((10000, 1000)); Y = rng.random((10000, 1000))
print("numpy X*Y 1e7:           %.3f s" % best(lambda: X * Y))
print("numpy X+Y 1e7:           %.3f s" % best(lambda: X + Y))
print("numpy X/2 1e7:           %.3f s" % best(lambda: X / 2))
print("numpy X.T copy 1e7:      %.3f s" % best(lambda: X.T.copy()))
PY
fi
if command -v Rscript >/dev/null; then
  Rscript -e '
A <- matrix(runif(4e6), 2000); B <- matrix(runif(4e6), 2000)
cat(sprintf("R A %%*%% B real 2000:     %.3f s\n", min(replicate(2, system.time(A %*% B)[["elapsed"]]))))
'
fi
if [[ -n $px ]] && command -v hyperfine >/dev/null; then
  work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
  for n in 0 2000; do
    cat >"$work/ops$n.do" <<DO
kova: a = (1..$n) :/ 7; A = a' # a; B = A :/ 3 :+ A'
kova: C = A*B
DO
  done
  cd "$work"
  SYSDIR_TALVO=$sysdir hyperfine -N -w 1 -r 3 "$px -q ops0.do" "$px -q ops2000.do"
fi
