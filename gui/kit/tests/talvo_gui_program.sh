# talvo-gui: do-files of the script tests print what talvo-px prints; a break
# during a loop from the script and from SIGINT; a window command not built
# yet; no display.
. "$(dirname "$0")/probe_lib.inc"
export QT_QPA_PLATFORM=offscreen
for f in expr/dates_calendar lang/return_hold data/chars; do
  bash "$src/tests/script/run_script_test.sh" "$gui" "$src/tests/script/$f.do" "$sysdir" >"$out/diff" 2>&1 ||
    { cat "$out/diff"; fail "talvo-gui output of $f"; }
done

cat >"$out/b.txt" <<'S'
forvalues i = 1/1000000000 {
@async
}
@wait 300
@break
display "next"
doedit
S
start=$(date +%s%N)
run_gui "$out/b.txt" || fail "talvo-gui exit $? on the break script"
ms=$(( ($(date +%s%N) - start) / 1000000 ))
((ms < 20000)) || fail "the break took ${ms} ms"
expect gui.txt "--Break--"
expect gui.txt "r(1);"
expect gui.txt "next"
expect gui.txt "doedit not available"
expect gui.txt "r(199);"

# SIGINT reaches the loop through the event loop and breaks it; SIGTERM
# ends the program as the signal does.
cd "$out" || exit 1
mkfifo in
# loop_then SIGNAL OUTPUT: talvo-gui reading the fifo starts a long loop,
# gets the signal a second later; descriptor 3 stays open for more input.
loop_then() {
  SYSDIR_TALVO=$sysdir HOME=$out "$gui" -q <in >"$2" 2>&1 &
  pid=$!
  exec 3>in
  printf 'forvalues i = 1/1000000000 {\n}\n' >&3
  sleep 1
  kill "-$1" $pid
}
loop_then INT sig.txt
sleep 0.5
printf 'display "after"\n' >&3
exec 3>&-
wait $pid || fail "talvo-gui exit after SIGINT"
expect sig.txt "--Break--"
expect sig.txt "after"

loop_then TERM term.txt
wait $pid
rc=$?
exec 3>&-
[[ $rc == 143 ]] || fail "SIGTERM: exit $rc"
cd / || exit 1

# No display: a message, not a crash.
msg=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$gui" -q </dev/null 2>&1)
rc=$?
[[ $rc == 1 && $msg == "talvo-gui: no display (set DISPLAY, or QT_QPA_PLATFORM=offscreen)" ]] ||
  fail "no display: rc $rc, $msg"
finish
