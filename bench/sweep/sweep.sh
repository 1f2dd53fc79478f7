#!/bin/bash
# Runs the sweep benchmark and numpy.linalg.inv side by side (numpy on one
# BLAS thread, then on its default).
set -u
bench=$1
here=$(dirname "$0")
"$bench"
OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 "$here/sweep_numpy.py" | sed 's/$/  (1 BLAS thread)/'
/usr/bin/python3 "$here/sweep_numpy.py"
/usr/bin/python3 -c "import numpy; numpy.show_config()" 2>/dev/null | grep -A3 "blas_opt_info" | head -4
