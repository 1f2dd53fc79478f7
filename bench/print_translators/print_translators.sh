#!/usr/bin/env bash
# talvo-gui's window and log translators against enscript on the same log
# of N lines (default 10^5): translate @Viewer v.ps of the log shown in a
# Viewer against enscript -p, and translate big.log big.pdf (printing to a
# PDF file) against enscript piped into ps2pdf. Times are the commands' own
# (set rmsg), single-threaded; talvo-gui runs under xvfb-run.
# usage: print_translators.sh TALVO-GUI SYSDIR [N]
set -euo pipefail
gui=$(realpath "$1") sysdir=$(realpath "$2")/ n=${3:-100000}
for p in enscript ps2pdf xvfb-run; do command -v $p >/dev/null || { echo "$p not installed"; exit 1; }; done
work=$(mktemp -d)
trap '[[ -n ${KEEP:-} ]] || rm -rf "$work"' EXIT
cd "$work"
awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) if (i % 2) printf ". display %d\n", i; else printf "%d squared is %d, a line of a log\n", i, i * i }' >big.log
cat >s.txt <<'S'
set more off
view "big.log", asis
set rmsg on
translate @Viewer v.ps, replace
translate big.log big.pdf, translator(log2pdf) replace
set rmsg off
@dump results res.txt
S
TALVO_GUI_OUT=$work SYSDIR_TALVO=$sysdir HOME=$work TALVO_GUI_SCRIPT=$work/s.txt \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$gui" -q </dev/null >/dev/null 2>&1
# The time after each translation's own line.
t_of() { awk -v c=". $1" '$0 == c { f = 1; next } f && /^r; t=/ { sub(/^r; t=/, ""); print $1; exit }' res.txt; }
tv=$(t_of "translate @Viewer v.ps, replace")
tp=$(t_of "translate big.log big.pdf, translator(log2pdf) replace")
s0=$(date +%s%N); enscript -q -p e.ps big.log; s1=$(date +%s%N)
enscript -q -p - big.log | ps2pdf - e.pdf; s2=$(date +%s%N)
ee=$(echo "($s1 - $s0) / 1000000000" | bc -l); ep=$(echo "($s2 - $s1) / 1000000000" | bc -l)
printf 'lines %d\n' "$n"
printf 'translate @Viewer v.ps     %8.2f s   enscript -p          %6.2f s  (ratio %.2f; goal 1.5)\n' "$tv" "$ee" "$(echo "$tv / $ee" | bc -l)"
printf 'translate big.log big.pdf  %8.2f s   enscript | ps2pdf    %6.2f s  (ratio %.2f; goal 1.5)\n' "$tp" "$ep" "$(echo "$tp / $ep" | bc -l)"
printf 'files: v.ps %s bytes, big.pdf %s bytes, e.ps %s bytes, e.pdf %s bytes\n' "$(stat -c %s v.ps)" "$(stat -c %s big.pdf)" \
  "$(stat -c %s e.ps)" "$(stat -c %s e.pdf)"
