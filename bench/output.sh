#!/usr/bin/env bash
# Output-road throughput against python3, three measurements:
#  1. 10^6 lines of 60 characters, one text log, against python3 writing the
#     same lines to a file with f.write. The renderer writes to /dev/null
#     through a buffer of 8192 bytes (as python3's file object does); the
#     figure with the console's 511-byte buffer (consout) is shown as well.
#  2. The same lines with a text log and a markup log open at once, against
#     python3 writing the same bytes to two files.
#  3. 10^5 help paragraphs ("{pstd}" and about four lines of words) set at
#     width 79 (renderer to /dev/null), against python3 textwrap.fill(text, 79)
#     written to /dev/null; non-empty output lines are counted on both sides.
# usage: output.sh OUTPUT_BENCH   (N lines and P paragraphs from the environment)
set -euo pipefail
bench=$1
n=${N:-1000000}
np=${P:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
line='The quick brown fox jumps over the lazy dog; 0123456789 abcd'
ratio() { awk -v p="$1" -v o="$2" 'BEGIN { printf "%.2f", p / o }'; }
per_sec() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.0f", n / t }'; }

# --- 1. one text log ---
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
echo "1. $n lines, one text log"
printf '   talvo, 8192-byte renderer buffer: %.3f s, %.0f lines per second\n' "$ours" "$ours_lps"
printf '   talvo, console buffer (consout):  %.3f s, %.0f lines per second\n' "$cons" "$cons_lps"
printf '   python3 f.write:                  %.3f s, %s lines per second\n' "$py" "$(per_sec "$n" "$py")"
printf '   ratio (python3 / talvo): %s (console buffer: %s)\n' "$(ratio "$py" "$ours")" "$(ratio "$py" "$cons")"

# --- 2. text log and markup log at once ---
rm -f "$work"/*.log "$work"/py*.txt
read -r ours2 ours2_lps < <("$bench" -b -m "$work/markup.log" "$n" "$work/text.log")
# The markup log opens with the stream's state and ends with it again.
head='{tmcl}\n{txt}{sf}{ul off}{res}'
tail='{tmcl}\n{res}{sf}{ul off}'
py2=$(python3 - "$n" "$work/py1.txt" "$work/py2.txt" "$line" "$head" "$tail" <<'PY'
import sys, time
n, p1, p2, line = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4] + "\n"
head, tail = (a.replace("\\n", "\n") for a in sys.argv[5:7])
t0 = time.perf_counter()
with open(p1, "w") as f1, open(p2, "w") as f2:
    f2.write(head)
    for _ in range(n):
        f1.write(line)
        f2.write(line)
    f2.write(tail)
print(time.perf_counter() - t0)
PY
)
cmp -s "$work/text.log" "$work/py1.txt" || { echo "text log differs from python3's first file"; exit 1; }
cmp -s "$work/markup.log" "$work/py2.txt" || { echo "markup log differs from python3's second file"; exit 1; }
echo "2. $n lines, text log and markup log at once"
printf '   talvo, 8192-byte renderer buffer: %.3f s, %.0f lines per second\n' "$ours2" "$ours2_lps"
printf '   python3 f.write to two files:     %.3f s, %s lines per second\n' "$py2" "$(per_sec "$n" "$py2")"
printf '   ratio (python3 / talvo): %s\n' "$(ratio "$py2" "$ours2")"
rm -f "$work"/*.log "$work"/py*.txt

# --- 3. help paragraphs at width 79 ---
read -r ours3 ours3_lines ours3_lps < <("$bench" -b -p "$np")
"$bench" -t >"$work/para.txt"
read -r py3 py3_lines < <(python3 - "$np" "$work/para.txt" <<'PY'
import sys, time, textwrap
n = int(sys.argv[1])
text = open(sys.argv[2]).read().rstrip("\n")
texts = [text] * n
lines = 0
t0 = time.perf_counter()
with open("/dev/null", "w") as f:
    for t in texts:
        s = textwrap.fill(t, 79)
        f.write(s)
        f.write("\n\n")
        lines += s.count("\n") + 1
print(time.perf_counter() - t0, lines)
PY
)
echo "3. $np help paragraphs at width 79 (talvo {pstd}: indents 4, right margin 2; python3 no indent)"
printf '   talvo:                 %.3f s, %d lines, %.0f lines per second\n' "$ours3" "$ours3_lines" "$ours3_lps"
printf '   python3 textwrap.fill: %.3f s, %d lines, %s lines per second\n' "$py3" "$py3_lines" "$(per_sec "$py3_lines" "$py3")"
printf '   ratio (python3 / talvo time, same paragraphs): %s\n' "$(ratio "$py3" "$ours3")"
