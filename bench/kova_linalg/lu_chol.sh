#!/usr/bin/env bash
# Kova's Cholesky and LU solve beside numpy calling the same LAPACK routines
# on the same n x n matrices (n = 2000 unless N is set), built on both sides
# from S = sin(i + 2j): _cholesky(S + S' + n I) against
# numpy.linalg.cholesky (dpotrf), _lusolve_la(S + n I, B) with B n x 1 and
# n x n against numpy.linalg.solve (dgetrf, dgetrs). Best of three runs
# timed inside Kova with timer_on/timer_off, at one processor (set
# processors 1, OMP_NUM_THREADS=1, OPENBLAS_NUM_THREADS=1) and at all.
# numpy 1.24 links the 32-bit-index reference libblas.so.3/liblapack.so.3;
# Kova runs on the reference liblapack64/libblas64 of the same release
# (chosen here through LD_LIBRARY_PATH), or with LINALG_LIB=openblas on
# whatever the alternatives give. Both sides print what they loaded.
# usage: lu_chol.sh TALVO_PX SYSDIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
ref=/usr/lib/x86_64-linux-gnu
if [[ ${LINALG_LIB:-reference} == reference ]]; then
  export LD_LIBRARY_PATH=$ref/lapack64:$ref/blas64${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
fi
echo "kova loaded: $(ldd "$px" | awk '/lapack|blas/ {print $3}' | tr '\n' ' ')"
for procs in 1 all; do
  bench_threads "$procs"
  cat >"$work/bench.do" <<DO
set linesize 255
set processors $p
kova: n = $n; S = sin((1::n) * J(1, n, 1) + 2 * J(n, 1, 1) * (1..n)); A0 = S + S' + n * I(n); G0 = S + n * I(n)
kova: b0 = cos(1::n); B0 = cos((1::n) * J(1, n, 1) + 3 * J(n, 1, 1) * (1..n))
kova: timer_clear()
kova: for (r = 1; r <= 3; r++) { A = A0; timer_on(r); _cholesky(A); timer_off(r); }
kova: for (r = 1; r <= 3; r++) { A = G0; B = b0; timer_on(3 + r); f = _lusolve_la(A, B); timer_off(3 + r); }
kova: for (r = 1; r <= 3; r++) { A = G0; B = B0; timer_on(6 + r); f = _lusolve_la(A, B); timer_off(6 + r); }
kova: t = J(1, 9, .); for (i = 1; i <= 9; i++) t[i] = timer_value(i)[1]
kova: printf("times %f %f %f %f %f %f %f %f %f\n", t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9])
DO
  SYSDIR_TALVO=$sysdir "$px" -q <"$work/bench.do" | awk '/^times/ {print $2, $3, $4, $5, $6, $7, $8, $9, $10}' >"$work/kova.txt"
  (unset LD_LIBRARY_PATH; /usr/bin/python3 "$here/lu_chol_numpy.py" "$n") >"$work/numpy.txt"
  echo "n = $n, processors $p"
  grep "loaded" "$work/numpy.txt"
  python3 - "$work/kova.txt" "$work/numpy.txt" <<'PY'
import sys
t = list(map(float, open(sys.argv[1]).read().split()))
kova = [min(t[3 * k:3 * k + 3]) for k in range(3)]
names = ["_cholesky(A)", "_lusolve_la(A, b)", "_lusolve_la(A, B)"]
peer = [l.rsplit(None, 1) for l in open(sys.argv[2]) if l.strip() and "loaded" not in l]
for name, k, (pn, p) in zip(names, kova, peer):
    p = float(p)
    print("%-20s kova %8.3f s   %-22s %8.3f s   ratio %.2f" % (name, k, pn, p, k / p))
PY
done
