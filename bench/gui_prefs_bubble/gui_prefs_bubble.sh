#!/usr/bin/env bash
# The Preferences window opened cold and warm beside fc-list's own listing of
# the fixed-pitch fonts, and 500 resize steps of the Results window at 50 Hz
# with the status bubble and without, in talvo-gui under Xvfb.
# usage: gui_prefs_bubble.sh TALVO-GUI SYSDIR
set -euo pipefail
gui=$(realpath "$1") sysdir=$(realpath "$2")/
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '@bench prefs prefs.txt\n@bench bubble bubble.txt 500\n' >"$work/s.txt"
t0=$(date +%s%N)
fc-list :spacing=mono family >/dev/null
fc=$(( ($(date +%s%N) - t0) / 1000 ))
(cd "$work" && TALVO_GUI_OUT=$work TALVO_GUI_CLOCK=step SYSDIR_TALVO=$sysdir HOME=$work TALVO_GUI_SCRIPT=$work/s.txt \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$gui" -q </dev/null >/dev/null 2>&1)
awk -v fc="$fc" '
  FILENAME ~ /prefs/ { v[$1] = $2 }
  FILENAME ~ /bubble/ { b[$1] = $2 }
  END {
    printf "fc-list :spacing=mono family  %8.2f ms\n", fc / 1000
    printf "Preferences cold              %8.2f ms  (%.2f x fc-list; goal within 2 x)\n", v["cold"], v["cold"] / (fc / 1000)
    printf "Preferences warm              %8.2f ms  (goal under 50 ms)\n", v["warm"]
    printf "resize step with the bubble   %8.3f ms  (goal under 16 ms)\n", b["bubble"]
    printf "resize step without           %8.3f ms  (ratio %.2f; goal within 1.1)\n", b["plain"], b["bubble"] / b["plain"]
  }' "$work/prefs.txt" "$work/bubble.txt"
