#!/usr/bin/env bash
# Kova's matrix product A*B (its own kernel, no BLAS) beside numpy 1.24's
# A @ B (dgemm) on the same n x n matrices, a(i, j) = sin(i + 2j) and
# b(i, j) = cos(0.5 i - j), built on both sides; best of three, with one
# thread (set processors 1, OMP_NUM_THREADS=1, OPENBLAS_NUM_THREADS=1) and
# with all processors. numpy runs on the reference libblas.so.3 that the
# alternatives give, then on OpenBLAS (libopenblas0-openmp, chosen through
# LD_LIBRARY_PATH for this run only). Both sides print what they loaded, and
# the corner elements of the product, which must agree.
# usage: product.sh TALVO_PX SYSDIR   (N=2000 by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
openblas=/usr/lib/x86_64-linux-gnu/openblas-openmp
echo "kova loaded: $(ldd "$px" | awk '/lapack|blas/ {print $3}' | tr '\n' ' ')(A*B uses none of them)"
mkdo() {  # processors
  cat <<DO
set processors $1
kova: n = $n; I = (1::n) * J(1, n, 1); A = sin(I :+ 2 :* (1..n)); B = cos(0.5 :* I :- (1..n))
kova: timer_clear()
kova: for (r = 1; r <= 3; r++) { timer_on(r); C = A*B; timer_off(r); }
kova: t = J(1, 3, .); for (r = 1; r <= 3; r++) t[r] = timer_value(r)[1]
kova: printf("kova %12.6f %12.6f %12.6f\n", t[1], t[2], t[3])
kova: printf("kova %21.17g %21.17g\n", C[1, 1], C[n, n])
DO
}
for procs in 1 all; do
  bench_threads "$procs"
  mkdo "$p" >"$work/bench.do"
  SYSDIR_TALVO=$sysdir "$px" -q <"$work/bench.do" | awk '$1 == "kova" {printf "%s ", $0} END {print ""}' | sed 's/kova//g' >"$work/kova.txt"
  (unset LD_LIBRARY_PATH; /usr/bin/python3 "$here/product_numpy.py" "$n") >"$work/ref.txt"
  LD_LIBRARY_PATH=$openblas /usr/bin/python3 "$here/product_numpy.py" "$n" >"$work/openblas.txt"
  echo "n = $n, processors $p"
  grep -h "loaded" "$work/ref.txt" "$work/openblas.txt"
  python3 - "$work/kova.txt" "$work/ref.txt" "$work/openblas.txt" <<'PY'
import sys
k = list(map(float, open(sys.argv[1]).read().split()))
kova = min(k[:3])
print("kova A*B   %8.3f s   corners %.17g %.17g" % (kova, k[3], k[4]))
for name, f in (("reference", sys.argv[2]), ("OpenBLAS", sys.argv[3])):
    rows = dict(l.split(None, 1) for l in open(f) if l.strip() and "loaded" not in l)
    t = float(rows["A@B"])
    print("numpy A @ B on %-9s %8.3f s   ratio %.2f   corners %s" % (name, t, kova / t, rows["check"].strip()))
PY
done
