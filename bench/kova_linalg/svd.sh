#!/usr/bin/env bash
# Kova's LAPACK built-ins beside numpy 1.24 calling the same LAPACK routine
# on the same n x n matrix (a(i, j) = sin(0.37*i*j + 0.11*(j-1)), built on
# both sides), best of three, with one thread (set processors 1,
# OMP_NUM_THREADS=1, OPENBLAS_NUM_THREADS=1) and with all processors:
#   _svd_la(A, U, s, Vt) against numpy.linalg.svd(A)            (dgesdd)
#   _svd_la(A, s)        against svd(A, compute_uv=False)      (dgesdd)
# numpy links the 32-bit-index reference libblas.so.3/liblapack.so.3; Kova
# runs on the reference liblapack64/libblas64 of the same release, or with
# LINALG_LIB=openblas on OpenBLAS 0.3.21 openmp (each chosen here through
# LD_LIBRARY_PATH). Both sides print what they loaded.
# usage: svd.sh TALVO_PX SYSDIR   (N=2000 by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
ref=/usr/lib/x86_64-linux-gnu
if [[ ${LINALG_LIB:-reference} == reference ]]; then
  export LD_LIBRARY_PATH=$ref/lapack64:$ref/blas64${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
else
  export LD_LIBRARY_PATH=$ref/openblas64-openmp${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
fi
echo "kova loaded: $(ldd "$px" | awk '/lapack|blas/ {print $3}' | tr '\n' ' ')"
mkdo() {  # processors
  cat <<DO
set processors $1
kova: n = $n; A0 = sin(0.37 :* ((1::n) * (1..n)) :+ 0.11 :* (0..n-1)); U = .; s = .; Vt = .
kova: timer_clear()
kova: A = A0; timer_on(1); _svd_la(A, U, s, Vt); timer_off(1)
kova: A = A0; timer_on(2); _svd_la(A, s); timer_off(2)
kova: t = J(1, 2, .); for (i = 1; i <= 2; i++) t[i] = timer_value(i)[1]
kova: t
DO
}
for procs in 1 all; do
  bench_threads "$procs"
  mkdo "$p" >"$work/bench.do"
  for run in 1 2 3; do
    SYSDIR_TALVO=$sysdir "$px" -q <"$work/bench.do" | awk '/^ *1 \|/ {print $3, $4}'
  done >"$work/kova.txt"
  (unset LD_LIBRARY_PATH; /usr/bin/python3 "$here/svd_numpy.py" "$n") >"$work/numpy.txt"
  echo "n = $n, processors $p"
  grep "loaded" "$work/numpy.txt"
  python3 - "$work/kova.txt" "$work/numpy.txt" <<'PY'
import sys
names = ["_svd_la(A, U, s, Vt)", "_svd_la(A, s)"]
runs = [list(map(float, l.split())) for l in open(sys.argv[1]) if l.strip()]
kova = [min(r[i] for r in runs) for i in range(len(names))]
peer = [l.rsplit(None, 1) for l in open(sys.argv[2]) if l.strip() and "loaded" not in l]
for name, k, (pn, p) in zip(names, kova, peer):
    p = float(p)
    print("%-22s kova %8.3f s   %-25s %8.3f s   ratio %.2f" % (name, k, pn, p, k / p))
PY
done
