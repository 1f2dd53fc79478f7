#!/usr/bin/env bash
# insheet and outsheet of an N-line comma-separated file of 10 numeric
# columns (five integers, five decimals with three places; about 750 MB at
# the default 10^7), from the page cache, at each processor count of PROCS
# (default "1 8"), beside data.table fread and fwrite (r-cran-data.table)
# with as many threads, timed in the same run on the same file: best of
# three each, and the ratio Talvo/peer. The file is written by data.table,
# so that neither side reads what it wrote itself. outsheet makes its file
# durable before it replaces the old one, so the peer's fwrite is followed
# by sync of its file as well (row outsheet); row outsheet_nosync sets the
# same Talvo time beside fwrite alone.
#   usage: textio.sh TALVO-PX SYSDIR [N]
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/../ratio_table.sh"
prog=$1
export SYSDIR_TALVO=$2
n=${3:-10000000}
procs=${PROCS:-1 8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The processors used at each count asked: at most the machine's (the
# counts fread and fwrite are given as well).
procs=$(bench_procs_used "$prog" $procs)
if ! Rscript -e 'library(data.table)' >/dev/null 2>&1; then
  echo "data.table: not installed (r-cran-data.table)"
  exit 1
fi
Rscript - "$n" <<'R'
suppressMessages(library(data.table))
n <- as.numeric(commandArgs(TRUE)[1])
set.seed(1)
d <- data.table(v1 = sample(-99999:99999, n, TRUE), v2 = sample(-99999:99999, n, TRUE),
                v3 = sample(-99999:99999, n, TRUE), v4 = sample(-99999:99999, n, TRUE),
                v5 = sample(-99999:99999, n, TRUE))
for (k in 6:10) set(d, j = paste0("v", k), value = sample(0:9999999, n, TRUE) / 1000)
fwrite(d, "t.csv")
R
cat t.csv >/dev/null
echo "N = $n, $(stat -c %s t.csv) bytes, processors: $procs"
echo "load before: $(uptime)"
mem=$(( n * 60 / 1048576 + 256 ))m
{
  echo "set memory $mem"
  for p in $procs; do
    echo "set processors $p"
    for rep in 1 2 3; do
      echo "clear"
      echo "timer clear"
      echo "timer on 1"
      echo "insheet using t.csv, comma"
      echo "timer off 1"
      echo "capture erase o.csv"
      echo "timer on 2"
      echo "outsheet using o.csv, comma"
      echo "timer off 2"
      echo "quietly timer list"
      echo "display \"insheet $p \" %9.3f r(t1)"
      echo "display \"outsheet $p \" %9.3f r(t2)"
    done
  done
} >run.do
"$prog" -q <run.do | grep -E '^(in|out)sheet [0-9]+ ' |
  awk '{ k = $1 " " $2; if (!(k in b) || $3 < b[k]) b[k] = $3 } END { for (k in b) print k, b[k] }' >talvo.txt
Rscript - "$procs" <<'R' >peer.txt
suppressMessages(library(data.table))
for (th in as.integer(strsplit(commandArgs(TRUE)[1], " ")[[1]])) {
  setDTthreads(th)
  a <- b <- w <- Inf
  for (rep in 1:3) {
    a <- min(a, system.time(d <- fread("t.csv"))[["elapsed"]])
    b <- min(b, system.time({ fwrite(d, "r.csv"); system2("sync", "r.csv") })[["elapsed"]])
    unlink("r.csv")
    w <- min(w, system.time(fwrite(d, "r.csv"))[["elapsed"]])
    unlink("r.csv")
  }
  cat(sprintf("insheet %d %.3f\noutsheet %d %.3f\noutsheet_nosync %d %.3f\n", th, a, th, b, th, w))
}
R
echo "load after:  $(uptime)"
printf '%-15s %6s %9s %9s %7s\n' task procs talvo peer ratio
awk 'FILENAME ~ /peer/ { p[$1 " " $2] = $3; next } { t[$1 " " $2] = $3; if ($1 == "outsheet") t["outsheet_nosync " $2] = $3 }
     END { for (k in t) { split(k, f, " "); printf "%-15s %6s %9.3f %9.3f %7.2f\n", f[1], f[2], t[k], p[k], t[k] / p[k] } }' \
  peer.txt talvo.txt | sort -k1,1 -k2,2n
