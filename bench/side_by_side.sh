#!/usr/bin/env bash
# Runs a benchmark driver (lines "<step> <procs> <seconds>") and its Python
# peer script (lines "<step> 1 <seconds>") on the same N and prints them side
# by side: Talvo on one processor, the peer, their ratio, Talvo on all
# processors and the speed-up. Peer steps Talvo does not have are listed
# after the table.   usage: side_by_side.sh DRIVER PEER.py [N]
set -euo pipefail
prog=$1
peer=$2
n=${3:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$prog" "$n" | tee "$work/talvo.txt"
/usr/bin/python3 "$peer" "$n" | tee "$work/peer.txt"
echo
printf '%-18s %9s %9s %9s %9s %9s\n' step talvo_1 peer t/peer talvo_all speedup
awk '
  FILENAME ~ /peer/ { p[$1] = $3; next }
  NF == 3 && $2 == 1 { one[$1] = $3; order[++k] = $1; next }
  NF == 3 { all[$1] = $3 }
  END { for (i = 1; i <= k; ++i) { s = order[i]
          printf "%-18s %9.3f %9s %9s %9.3f %9.2f\n", s, one[s], (s in p) ? p[s] : "-",
                 (s in p) ? sprintf("%.2f", one[s] / p[s]) : "-", all[s], one[s] / all[s]; seen[s] = 1 }
        for (s in p) if (!(s in seen)) printf "peer only: %s %s\n", s, p[s] }
' "$work/peer.txt" "$work/talvo.txt"
