#!/usr/bin/env bash
# Number formatting against R and numpy on the same 10^7 doubles:
#   sreforms "%9.0g"    R formatC(x, width=9, format="g")              numpy np.char.mod("%9g", x)
#   sreforms "%12.2fc"  R formatC(x, width=12, format="f", digits=2,   numpy np.char.mod("%12.2f", x)
#                         big.mark=",")                                 (no thousands mark in % formats)
#   sreforms "%10.3e"   R formatC(x, width=10, format="e", digits=3)   numpy np.char.mod("%10.3e", x)
# usage: format.sh FORMAT_BENCH   (N=... for another count)
set -euo pipefail
bench=$1
n=${N:-10000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t ours < <("$bench" "$n" "$work/x.bin" 2>/dev/null)

r=$(Rscript --vanilla - "$work/x.bin" "$n" <<'R'
a <- commandArgs(trailingOnly = TRUE)
x <- readBin(a[1], "double", n = as.numeric(a[2]), size = 8, endian = "little")
t <- function(e) unname(system.time(e)["elapsed"])
g <- t(y <- formatC(x, width = 9, format = "g"))
f <- t(y <- formatC(x, width = 12, format = "f", digits = 2, big.mark = ","))
e <- t(y <- formatC(x, width = 10, format = "e", digits = 3))
cat(g, f, e, "\n")
R
)
read -r rg rf re <<<"$r"

py=$(/usr/bin/python3 - "$work/x.bin" <<'PY'
import sys, time
import numpy as np
x = np.fromfile(sys.argv[1], dtype="<f8")
out = []
for fmt in ("%9g", "%12.2f", "%10.3e"):
    t0 = time.perf_counter()
    y = np.char.mod(fmt, x)
    out.append(time.perf_counter() - t0)
print(*out)
PY
)
read -r ng nf ne <<<"$py"

printf '%-9s %10s %10s %10s %12s %12s\n' format talvo R numpy "R/talvo" "numpy/talvo"
i=0
for pair in "$rg $ng" "$rf $nf" "$re $ne"; do
  read -r fmt secs _ <<<"${ours[$i]}"
  read -r rs ns <<<"$pair"
  printf '%-9s %9.3fs %9.3fs %9.3fs %12.2f %12.2f\n' "$fmt" "$secs" "$rs" "$ns" \
    "$(awk -v a="$rs" -v b="$secs" 'BEGIN { print a / b }')" \
    "$(awk -v a="$ns" -v b="$secs" 'BEGIN { print a / b }')"
  i=$((i + 1))
done
