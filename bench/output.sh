#!/usr/bin/env bash
# Output-road throughput against python3 writing the same lines to a file
# with f.write. The renderer writes to /dev/null through a buffer of 8192
# bytes (as python3's file object does); the figure with the console's
# 511-byte buffer (consout) is shown as well. usage: output.sh OUTPUT_BENCH
set -euo pipefail
bench=$1
n=${N:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
line='The quick brown fox jumps over the lazy dog; 0123456789 abcd'

read -r ours ours_lps < <("$bench" -b "$n" "$work/text.log")
lines=$(wc -l <"$work/text.log")
[[ $lines -eq $n ]] || { echo "text log holds $lines lines, not $n"; exit 1; }
read -r cons cons_lps < <("$bench" "$n" "$work/text2.log")

py=$(python3 - "$n" "$work/py.txt" "$line" <<'PY'
import sys, time
n, path, line = int(sys.argv[1]), sys.argv[2], sys.argv[3] + "\n"
t0 = time.perf_counter()
with open(path, "w") as f:
    for _ in range(n):
        f.write(line)
print(time.perf_counter() - t0)
PY
)
cmp -s "$work/text.log" "$work/py.txt" || { echo "text log differs from python3's file"; exit 1; }
printf 'talvo, 8192-byte renderer buffer: %.3f s, %.0f lines per second\n' "$ours" "$ours_lps"
printf 'talvo, console buffer (consout):  %.3f s, %.0f lines per second\n' "$cons" "$cons_lps"
printf 'python3 f.write:                  %.3f s, %.0f lines per second\n' "$py" \
  "$(awk -v t="$py" -v n="$n" 'BEGIN { print n / t }')"
printf 'ratio (python3 / talvo): %.2f (console buffer: %.2f)\n' \
  "$(awk -v p="$py" -v o="$ours" 'BEGIN { print p / o }')" "$(awk -v p="$py" -v o="$cons" 'BEGIN { print p / o }')"
