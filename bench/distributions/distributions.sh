#!/usr/bin/env bash
# Runs the distribution benchmark and its scipy and R peers on the same
# arguments.  usage: distributions.sh DISTRIBUTIONS_BENCH
set -euo pipefail
"$1"
echo
/usr/bin/python3 "$(dirname "$0")/distributions_scipy.py"
Rscript "$(dirname "$0")/distributions.R"
