# 100 rounds of _dialog show and .big_dlg.Cancel of a 15-page dialog (600 x
# 500, OK, Cancel, Submit, Help, Reset, Copy; pages without controls) in
# talvo-gui, against the plain Qt program qt_tabs (gui_dialog_window_peer)
# opening and closing a window with a 15-tab QTabWidget, in the same run.
# Under Xvfb when xvfb-run is there, else offscreen. One processor.
# Usage: bash dialog_window.sh TALVO-GUI SYSDIR PEER
gui=$(realpath "$1") sysdir=$(realpath "$2")/ peer=$(realpath "$3")
out=$(mktemp -d)
trap '[[ -n $KEEP ]] || rm -rf "$out"' EXIT
cd "$out" || exit 1
{
  printf 'VERSION 10\nPOSITION . . 600 500\nOK ok1\nCANCEL can1\nSUBMIT sub1\nHELP hlp1\nRESET res1\nCOPY cop1\n'
  for p in $(seq 0 14); do printf 'DIALOG p%d, tabtitle("Page %d")\nBEGIN\nEND\n' "$p" "$p"; done
  printf 'PROGRAM command\nBEGIN\n  put "display 1"\nEND\n'
} >big.dlg
cat >s.txt <<'S'
set more off
_dialog show big
.big_dlg.Cancel
timer clear
timer on 1
forvalues i = 1/100 {
  _dialog show big
  .big_dlg.Cancel
}
timer off 1
timer list 1
@dump results r.txt
S
wrap=()
if command -v xvfb-run >/dev/null; then wrap=(xvfb-run -a); else export QT_QPA_PLATFORM=offscreen; fi
SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/s.txt taskset -c 0 "${wrap[@]}" "$gui" -q >/dev/null 2>&1
t=$(awk '$1 == "1:" { print $2 }' r.txt)
q=$(taskset -c 0 "${wrap[@]}" "$peer" 100 2>/dev/null | awk '{ print $3 }')
echo "talvo-gui 100 rounds: $t s; plain Qt: $q s; ratio $(awk -v a="$t" -v b="$q" 'BEGIN { printf "%.2f", a / b }')"
