# talvo-gui, the Results window's link hover: when lines arrive under a
# mouse that does not move, the hover test runs again, so the status field
# shows the link that came to lie under the mouse (with the line's own
# redraw and with the scroll that follows the output).
gui=$1 sysdir=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export TALVO_GUI_OUT=$out QT_QPA_PLATFORM=offscreen
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }
printf 'forvalues i = 1/10 {\ndisplay "{help summarize:link `i'"'"'}"\n}\n' >"$out/links.do"
# The mouse rests over the upper-middle rows of the window, on no text yet,
# then ten link lines arrive there.
cat >"$out/s.txt" <<'S'
set more off
@move Results 8 197
@move Results 9 197
@dump status before.txt
do links.do
@dump status after.txt
S
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt timeout 120 "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") ||
  fail "talvo-gui exit $?"
[[ $(head -1 "$out/before.txt") == "" ]] || fail "a link shown before any: $(head -1 "$out/before.txt")"
[[ $(head -1 "$out/after.txt") == "help summarize" ]] || fail "status after the lines came: '$(head -1 "$out/after.txt")'"
exit $((fails > 0))
