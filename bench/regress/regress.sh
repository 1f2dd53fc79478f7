#!/bin/bash
# Runs the regression benchmark and its peers (numpy on one BLAS thread, then
# on its default) on the same data, and prints the BLAS numpy uses.
#   usage: regress.sh REGRESS_BENCH [N]
set -u
bench=$1
n=${2:-10000000}
here=$(dirname "$0")
"$bench" "$n"
echo "--- peers, 1 BLAS thread"
OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 "$here/regress_peers.py" "$n"
echo "--- peers, default BLAS threads"
/usr/bin/python3 "$here/regress_peers.py" "$n"
/usr/bin/python3 -c "import numpy; numpy.show_config()" 2>/dev/null | grep -i -A4 "blas" | head -12
