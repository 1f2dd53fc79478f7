# The status bubble of a resized text window in talvo-gui: the size in
# columns and rows centred over the Results window while it is resized, kept
# by further resizes, gone 0.3 seconds after the last (step clock).
. "$(dirname "$0")/shell_lib.inc"
export TALVO_GUI_CLOCK=step
cat >"$out/s.txt" <<'S'
display "ready"
@dump bubble b0.txt
@resize Results 500 300
@dump frame Results f1.txt
@dump bubble b1.txt
@clock 20
@resize Results 520 320
@dump frame Results f2.txt
@clock 40
@dump bubble b2.txt
@clock 250
@dump bubble b3.txt
@clock 20
@dump bubble b4.txt
S
run_gui o.txt -q || fail "talvo-gui exit $?"
expect b0.txt "none"
# x y w h, the text, the alpha; centred over the frame (x y w h first on its line).
check() {
  local b=$1 f=$2
  read -r fx fy fw fh _ <"$out/$f"
  IFS=$'\t' read -r geo text alpha <"$out/$b"
  read -r bx by bw bh <<<"$geo"
  [[ $bw == 80 && $bh == 28 ]] || fail "$b: size $bw x $bh"
  awk -v fx="$fx" -v fy="$fy" -v fw="$fw" -v fh="$fh" -v bx="$bx" -v by="$by" \
    'BEGIN { exit !((bx - (fx + (fw - 80) / 2))^2 <= 1 && (by + 28 - (fy + (fh - 28) / 2 + 28))^2 <= 1) }' ||
    fail "$b: $geo not centred over $fx $fy $fw $fh"
  [[ $text =~ ^[0-9]+\ x\ [0-9]+$ ]] || fail "$b: text '$text'"
  [[ $alpha == 1 ]] || fail "$b: alpha $alpha"
}
check b1.txt f1.txt
check b2.txt f2.txt
[[ $(cut -f2 "$out/b1.txt") != $(cut -f2 "$out/b2.txt") ]] || fail "the size text did not follow the resize"
# 0.29 s after the last resize it is fading; 0.31 s after, gone.
[[ $(cut -f3 "$out/b3.txt") != 1 ]] || fail "not fading 0.25 s after the last resize: $(cat "$out/b3.txt")"
expect b4.txt "none"
finish
