#!/bin/bash
# Runs the benchmark, then its peers on the same formulas.
#   usage: iv_huber.sh IV_HUBER_BENCH [N]
set -u
bench=$1
n=${2:-5000000}
here=$(dirname "$0")
"$bench" "$n"
echo "--- R (AER::ivreg, sandwich::vcovHC HC0)"
Rscript "$here/iv_huber_peers.R" "$n"
echo "--- statsmodels IV2SLS"
/usr/bin/python3 "$here/iv_huber_peers.py" "$n"
