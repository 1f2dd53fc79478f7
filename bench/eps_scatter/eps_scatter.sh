#!/usr/bin/env bash
# N points (default 10^6) through serset create, gdi scatter and translate
# to EPS, each stage timed by the program's own timer, then the file's size
# and Ghostscript's time to render it; beside it R's postscript() device
# with plot(x, y) on the same points.
# usage: eps_scatter.sh TALVO-PX SYSDIR [N]
set -u
prog=$1 sysdir=$2
n=${3:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/bench.do" <<DO
clear
quietly set memory 256m
quietly set obs $n
quietly gen double x = mod(_n * 7919, 100003) / 100003
quietly gen double y = mod(_n * 104729, 2003) / 2003
timer clear
timer on 1
quietly serset create x y
timer off 1
local id = r(id)
timer on 2
gdi init 6 4 255 255 255
gdi xbeta = 32000
gdi ybeta = 21333
gdi symbol = circle
gdi scatter \`id' 1 2
gdi end
timer off 2
timer on 3
quietly translate @Graph s.eps, translator(Graph2eps)
timer off 3
quietly timer list
display "serset create " %7.3f r(t1) " s"
display "gdi scatter   " %7.3f r(t2) " s"
display "translate     " %7.3f r(t3) " s"
DO
(cd "$work" && TMPDIR=$work SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" >"$work/log")
grep -E "^(serset|gdi|translate) .* s$|^r\(" "$work/log"
echo "EPS file: $(($(stat -c %s "$work/s.eps") / 1024)) KB"
t0=$(date +%s.%N)
gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=ppmraw -sOutputFile=/dev/null "$work/s.eps"
echo "ghostscript render at 72 dpi: $(echo "$(date +%s.%N) - $t0" | bc) s"
if command -v Rscript >/dev/null; then
  (cd "$work" && Rscript -e "n <- $n; i <- 1:n; x <- (i * 7919) %% 100003 / 100003; y <- (i * 104729) %% 2003 / 2003;
    t <- system.time({postscript('r.eps', width = 6, height = 4); plot(x, y); invisible(dev.off())})[['elapsed']];
    cat(sprintf('R postscript() + plot(x, y): %7.3f s, file %d KB\n', t, file.size('r.eps') %/% 1024))")
fi
