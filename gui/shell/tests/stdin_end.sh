# Commands on standard input: talvo-gui -q ends at the end of its input also
# when the output reaches --more-- (query fills more than a page), the
# lines after the pause run; under an X server without a session bus the
# bus the program started ends with it (nothing the run started, marked in
# its environment, is left running).
. "$(dirname "$0")/shell_lib.inc"
mark=talvo_stdin_end_$$
# left: the processes still running whose environment holds the mark.
left() { /usr/bin/python3 "$src/tests/leftovers.py" "TALVO_STDIN_MARK=$mark"; }
printf 'log using out1.log, text\nquery\ndisplay "after the pause"\nlog close\n' >"$out/in.txt"
# No script: the input is the typed commands.
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT= TALVO_STDIN_MARK=$mark timeout 60 "$gui" -q \
  <"$out/in.txt" >"$out/o1.txt" 2>"$out/o1.err")
rc=$?
((rc == 0)) || fail "talvo-gui with query on standard input: exit $rc"
grep -qx 'after the pause' "$out/out1.log" 2>/dev/null || fail "the line after the pause did not run: $(tail -3 "$out/out1.log" 2>/dev/null)"
grep -q -- '--more--' "$out/out1.log" 2>/dev/null && fail "the log shows a --more-- pause"
if command -v xvfb-run >/dev/null && [[ -x /usr/bin/dbus-daemon ]]; then
  sed -i 's/out1.log/out2.log/' "$out/in.txt"
  xvfb_screen 1024x768x24
  (cd "$out" && env -u DBUS_SESSION_BUS_ADDRESS SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT= QT_QPA_PLATFORM=xcb \
    TALVO_STDIN_MARK=$mark timeout 60 "${xvfb_run[@]}" "$gui" -q \
    <"$out/in.txt" >"$out/o2.txt" 2>"$out/o2.err")
  rc=$?
  ((rc == 0)) || fail "talvo-gui under Xvfb: exit $rc"
  grep -qx 'after the pause' "$out/out2.log" 2>/dev/null || fail "under Xvfb the line after the pause did not run"
  for _ in $(seq 20); do left >/dev/null && break; sleep 0.1; done
  [[ -z $(left) ]] || fail "left running after the program: $(left)"
fi
finish
