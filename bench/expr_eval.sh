#!/usr/bin/env bash
# Runs the expression benchmark and its numpy counterpart on the same data
# and prints them side by side.  usage: expr_eval.sh EXPR_EVAL_BENCH [N]
set -euo pipefail
prog=$1
n=${2:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$prog" "$work/x.bin" "$n" --benchmark_out="$work/bench.json" --benchmark_out_format=json
echo
/usr/bin/python3 "$(dirname "$0")/expr_eval_numpy.py" "$work/x.bin" "$work/bench.json"
