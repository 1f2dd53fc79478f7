#!/usr/bin/env bash
# Runs the cell-access benchmark and its numpy counterpart on the same bytes
# and prints the ratios.  usage: cell_access.sh CELL_ACCESS [N]
set -euo pipefail
prog=$1
n=${2:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "== talvo (N = $n)"
"$prog" "$n" "$work/records.bin" | tee "$work/talvo.txt"
echo "== numpy"
/usr/bin/python3 "$(dirname "$0")/cell_access_numpy.py" "$work/records.bin" "$work/talvo.txt"
