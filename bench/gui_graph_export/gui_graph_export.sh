#!/usr/bin/env bash
# N points (default 10^6) through serset create and gdi scatter in talvo-gui
# under Xvfb (the window drawn once), then the graph saved as PDF and as a
# 1600 x 1200 PNG off the screen, each timed by the program; beside it R's
# pdf() and png(type = "cairo") devices with plot(x, y) on the same points.
# The replay is sequential (one processor).
# usage: gui_graph_export.sh TALVO-GUI SYSDIR [N]
set -u
prog=$(realpath "$1") sysdir=$(realpath "$2")/
n=${3:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/s.txt" <<S
clear
quietly set memory 256m
quietly set obs $n
quietly gen double x = mod(_n * 7919, 100003) / 100003
quietly gen double y = mod(_n * 104729, 2003) / 2003
quietly serset create x y
local id = r(id)
timer clear
timer on 1
gdi init 6 4 255 255 255
gdi xbeta = 32000
gdi ybeta = 21333
gdi symbol = circle
gdi scatter \`id' 1 2
gdi end
timer off 1
quietly timer list
display "gdi scatter and first drawing " %7.3f r(t1) " s"
@idle
@export graph: s.pdf
@export graph: s.png 1600 1200
S
(cd "$work" && unset QT_QPA_PLATFORM && TMPDIR=$work SYSDIR_TALVO=$sysdir HOME=$work TALVO_GUI_OUT=$work \
  TALVO_GUI_SCRIPT=$work/s.txt xvfb-run -a -s "-screen 0 1280x1024x24" "$prog" -q >"$work/log" 2>"$work/err") || { echo "talvo-gui failed:"; tail -5 "$work/log" "$work/err" "$work/script.log" 2>/dev/null; }
grep "^gdi scatter" "$work/log"
awk -F'\t' '{ printf "%-8s %s (result %s)\n", $1, $3, $2 }' "$work/exports.txt"
echo "PDF file: $(($(stat -c %s "$work/s.pdf") / 1024)) KB"
if command -v Rscript >/dev/null; then
  (cd "$work" && Rscript -e "n <- $n; i <- 1:n; x <- (i * 7919) %% 100003 / 100003; y <- (i * 104729) %% 2003 / 2003;
    t1 <- system.time({pdf('r.pdf', width = 6, height = 4); plot(x, y); invisible(dev.off())})[['elapsed']];
    t2 <- system.time({png('r.png', 1600, 1200, type = 'cairo'); plot(x, y); invisible(dev.off())})[['elapsed']];
    cat(sprintf('R pdf() + plot(x, y): %7.3f s\nR png(cairo, 1600x1200) + plot(x, y): %7.3f s\n', t1, t2))")
fi
