# The status bubble under Xvfb, seen by the X server (xwininfo): an 80 x 28
# window centred over the resized Results window.
gui=$1 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run xwininfo
# Under the X server, whatever platform the suite chose for the others.
unset QT_QPA_PLATFORM
cat >"$out/s.txt" <<'S'
display "ready"
@resize Results 500 300
!xwininfo -root -tree > tree.txt
S
(cd "$out" && TALVO_GUI_OUT=$out TALVO_GUI_CLOCK=step SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt \
  timeout 120 "${xvfb_run[@]}" "$gui" -q </dev/null >/dev/null 2>&1) || { echo "FAIL: talvo-gui exit $?"; exit 1; }
# "Title": (...)  WxH+X+Y  +X+Y
geo() { grep -F "\"$1\":" "$out/tree.txt" | head -1 | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) print $i }' | tr 'x+' '  '; }
read -r rw rh rx ry <<<"$(geo Results)"
read -r bw bh bx by <<<"$(geo Status)"
[[ -n $rw && -n $bw ]] || { echo "FAIL: windows not found"; cat "$out/tree.txt"; exit 1; }
awk -v rw="$rw" -v rh="$rh" -v rx="$rx" -v ry="$ry" -v bw="$bw" -v bh="$bh" -v bx="$bx" -v by="$by" 'BEGIN {
  ok = bw == 80 && bh == 28 && (bx - (rx + (rw - 80) / 2))^2 <= 1 && (by - (ry + (rh - 28) / 2))^2 <= 1
  if (!ok) printf "FAIL: bubble %dx%d+%d+%d over Results %dx%d+%d+%d\n", bw, bh, bx, by, rw, rh, rx, ry
  exit !ok }'
