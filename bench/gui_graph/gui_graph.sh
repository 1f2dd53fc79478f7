#!/usr/bin/env bash
# N points (default 10^6) drawn as a scatter in talvo-gui's graph window,
# timed by the program's own timer from gdi init until the drawing is in the
# window; the same graph through translate to EPS plus Ghostscript's
# rendering at the view's size; and R drawing the points with
# png(type = "cairo") and plot(x, y, pch = "."). One Xvfb serves the run.
# usage: gui_graph.sh TALVO-GUI SYSDIR [N]
set -u
gui=$1 sysdir=$2
n=${3:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/s.txt" <<DO
clear
set graphics on
quietly set memory 256m
quietly set obs $n
quietly gen double x = mod(_n * 7919, 100003) / 100003
quietly gen double y = mod(_n * 104729, 2003) / 2003
quietly serset create x y
local id = r(id)
timer clear
forvalues k = 1/3 {
  timer on \`k'
  gdi init 6 4 255 255 255
  gdi xbeta = 32000
  gdi ybeta = 21333
  gdi symbol = point
  gdi scatter \`id' 1 2
  gdi end
  gdi update
  timer off \`k'
}
@idle
@grab graph: g.png
timer on 9
quietly translate @Graph s.eps, translator(Graph2eps) replace
timer off 9
quietly timer list
display "window run 1 " %7.3f r(t1) " s, run 2 " %7.3f r(t2) " s, run 3 " %7.3f r(t3) " s"
display "translate    " %7.3f r(t9) " s"
DO
cat >"$work/run.sh" <<'R'
cd "$1" && TMPDIR=$1 SYSDIR_TALVO=$2 HOME=$1 TALVO_GUI_OUT=$1 TALVO_GUI_SCRIPT=$1/s.txt "$3" -q >"$1/log" 2>"$1/err"
R
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/run.sh" "$work" "$sysdir" "$gui"
grep -E "^(window run|translate) " "$work/log"
read -r W H < <(/usr/bin/python3 -c "from PIL import Image; print(*Image.open('$work/g.png').size)")
echo "view ${W}x${H}; EPS file: $(($(stat -c %s "$work/s.eps") / 1024)) KB"
t0=$(date +%s.%N)
read -r bw bh < <(awk '/^%%BoundingBox:/ { print $4 - $2, $5 - $3; exit }' "$work/s.eps")
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -dEPSCrop \
  -r$(awk -v p="$W" -v b="$bw" 'BEGIN { printf "%.6f", p * 72 / b }')x$(awk -v p="$H" -v b="$bh" 'BEGIN { printf "%.6f", p * 72 / b }') \
  -o "$work/gs.png" "$work/s.eps"
echo "ghostscript render at ${W}x${H}: $(echo "$(date +%s.%N) - $t0" | bc) s"
if command -v Rscript >/dev/null; then
  (cd "$work" && Rscript -e "n <- $n; i <- 1:n; x <- (i * 7919) %% 100003 / 100003; y <- (i * 104729) %% 2003 / 2003;
    for (k in 1:3) { t <- system.time({png('r.png', width = $W, height = $H, type = 'cairo'); plot(x, y, pch = '.'); invisible(dev.off())})[['elapsed']];
    cat(sprintf('R png(cairo) + plot(x, y, pch = \".\"), run %d: %7.3f s\n', k, t)) }")
fi
