# talvo-gui, the Results window's link hover: when lines arrive under a
# mouse that does not move, the hover test runs again, so the status field
# shows the link that came to lie under the mouse (with the line's own
# redraw and with the scroll that follows the output).
. "$(dirname "$0")/textwin_offscreen.inc"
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
run_gui "$out/s.txt"
[[ $(head -1 "$out/before.txt") == "" ]] || fail "a link shown before any: $(head -1 "$out/before.txt")"
[[ $(head -1 "$out/after.txt") == "help summarize" ]] || fail "status after the lines came: '$(head -1 "$out/after.txt")'"
exit $((fails > 0))
