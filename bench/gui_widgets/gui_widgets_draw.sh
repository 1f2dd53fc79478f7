#!/bin/bash
# The layer's drawing exports against their peers in the same run: 10^6
# segments as PDF and as a 1600x1200 PNG against R's pdf() and
# png(type = "cairo") drawing the same segments(), and the 1600x1200 GIF
# against ImageMagick's convert of the same PNG. Best of three each.
# Usage: gui_widgets_draw.sh BUILD (configured with -DTALVO_BENCH=ON).
set -e
build=${1:?usage: gui_widgets_draw.sh BUILD}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
QT_QPA_PLATFORM=offscreen "$build/gui/gui_widgets_draw_bench" "$dir" >"$dir/layer.txt"
cat >"$dir/peer.R" <<'R'
dir <- commandArgs(TRUE)[1]
n <- 1e6
s <- matrix(readBin(file.path(dir, "segments.bin"), "double", 4 * n), ncol = 4, byrow = TRUE)
draw <- function() {
  par(mar = c(0, 0, 0, 0))
  plot.new()
  plot.window(c(0, 1600), c(0, 1200), xaxs = "i", yaxs = "i")
  segments(s[, 1], s[, 2], s[, 3], s[, 4])
}
best <- function(f) min(replicate(3, system.time(f())[["elapsed"]]))
t_pdf <- best(function() { pdf(file.path(dir, "r.pdf"), width = 1600 / 72, height = 1200 / 72); draw(); dev.off() })
t_png <- best(function() { png(file.path(dir, "r.png"), 1600, 1200, type = "cairo"); draw(); dev.off() })
cat(sprintf("R pdf %.3f\nR png %.3f\n", t_pdf, t_png))
R
Rscript "$dir/peer.R" "$dir" >"$dir/peer.txt"
best=
for i in 1 2 3; do
  t0=$(date +%s%N)
  convert "$dir/layer.png" "$dir/convert.gif"
  t=$(( $(date +%s%N) - t0 ))
  [[ -z $best || $t -lt $best ]] && best=$t
done
printf 'convert gif %.3f\n' "$(echo "$best / 1000000000" | bc -l)" >>"$dir/peer.txt"
cat "$dir/layer.txt" "$dir/peer.txt"
awk '{ t[$1 " " $2] = $3 }
     END {
       printf "pdf: layer/R %.2f (at most 1.5)\n", t["layer pdf"] / t["R pdf"]
       printf "png: layer/R %.2f (at most 1.5)\n", t["layer png"] / t["R png"]
       printf "gif: layer/convert %.2f (at most 2)\n", t["layer gif"] / t["convert gif"]
     }' "$dir/layer.txt" "$dir/peer.txt"
