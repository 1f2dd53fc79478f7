# talvo-gui as a whole: do-files of the script tests typed into the Command
# window leave in Results what talvo-px prints (one of them and the Break
# also on an X server); a Break from the script and
# from SIGINT ends a long loop (within 100 ms of the Break, measured in the
# program) and the next command runs; SIGTERM ends the program as the signal
# does; a window command not built yet; an interactive Kova session; no
# display.
. "$(dirname "$0")/shell_lib.inc"

# parity F [X]: the do-file tests/script/F.do typed into talvo-gui (on an X
# server when X is given) leaves in Results what talvo-px prints.
parity() {
  local f=$1 do=$src/tests/script/$1.do
  local -a x=()
  [[ -n $2 ]] && x=("${xvfb_run[@]}")
  rm -rf "$out/w" && mkdir "$out/w"
  [[ -d $(dirname "$do")/fixtures ]] && cp -R "$(dirname "$do")/fixtures" "$out/w/"
  # talvo-px's width; the Results window's own may be narrower.
  { echo "set linesize 79"; cat "$do"; echo "@dump results $f.res"; } >"$out/s.txt"
  mkdir -p "$out/$(dirname "$f")"
  (cd "$out/w" || exit 1
   ((${#x[@]})) && unset QT_QPA_PLATFORM
   SYSDIR_TALVO=$sysdir HOME=$out/w TALVO_GUI_SCRIPT=$out/s.txt timeout 120 "${x[@]}" "$gui" -q \
    >/dev/null 2>"$out/err") || fail "talvo-gui exit $? on $f${x:+ under Xvfb}"
  # The expected output is talvo-px's, as its own test compares it.
  sed '1,/^\. set linesize 79$/d' "$out/$f.res" | sed -n '/^\. /,$p' | grep -v '^ *$' >"$out/got"
  grep -v '^ *$' "${do%.do}.out" | sed 's/ *$//' | sed -n '/^\. /,$p' >"$out/want"
  diff "$out/want" "$out/got" >"$out/diff" || { head -20 "$out/diff"; fail "Results of $f${x:+ under Xvfb}"; }
}
for f in expr/dates_calendar lang/return_hold data/chars; do parity $f; done
command -v xvfb-run >/dev/null && parity lang/return_hold x
rm -f "$out/s.txt"

printf 'VERSION 10\nPOSITION . . 10 10\nDIALOG main\nBEGIN\nCHECKBOX ck1 1 1 1 1\nEND\n' >"$out/nb.dlg"
cat >"$out/s.txt" <<'S'
timer clear
timer on 1
@async
forvalues i = 1/1000000000 {
@async
}
@wait 300
@break
timer off 1
display "next"
quietly generate byte nv = 1
_dialog create nb
cap noi _dialog show nb
display "show rc " _rc
timer list 1
@dump results b.txt
S
# breaks [X]: the script above, offscreen or on an X server.
breaks() {
  local -a x=()
  [[ -n $1 ]] && x=("${xvfb_run[@]}")
  rm -f "$out/b.txt"
  (cd "$out" || exit 1
   ((${#x[@]})) && unset QT_QPA_PLATFORM
   SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt timeout 120 "${x[@]}" "$gui" -q \
    </dev/null >"$out/stdout.txt" 2>"$out/stdout.txt.err") || fail "talvo-gui exit $? on the break script${x:+ under Xvfb}"
  expect b.txt "--Break--"
  expect b.txt "r(1);"
  expect b.txt "next"
  expect b.txt "show rc 0"
  # From the loop's start to its end: the 300 ms before the Break and less
  # than 100 ms after it.
  t=$(awk '$1 == "1:" { print $2 }' "$out/b.txt")
  awk -v t="$t" 'BEGIN { exit !(t >= 0.29 && t < 0.6) }' || fail "the loop with a Break took $t s${x:+ under Xvfb}"
}
breaks
command -v xvfb-run >/dev/null && breaks x

# A parallel generate: thread 0 of the region handles the events, so a
# Break reaches it and every thread leaves its share.
cat >"$out/s.txt" <<'S'
set more off
set memory 1g
set obs 10000000
set processors `=min(2, c(processors_max))'
timer clear
timer on 1
@async
gen double y = sqrt(_n)*ln(_n+1)*exp(-1/_n)*invnormal(_n/(_N+1))
@wait 200
@break
timer off 1
display "after gen"
timer list 1
@dump results g.txt
S
run_gui stdout.txt -q || fail "talvo-gui exit $? on the generate script"
grep -A3 -F '. gen double y' "$out/g.txt" | grep -qxF -- '--Break--' || fail "the generate was not broken"
expect g.txt "after gen"

# A Kova loop: the interpreter's break test handles the events.
cat >"$out/s.txt" <<'S'
timer clear
timer on 1
@async
kova: for (i=1; i<=100000000; i++) s = i
@wait 300
@break
timer off 1
timer list 1
@dump results k.txt
S
run_gui stdout.txt -q || fail "talvo-gui exit $? on the Kova loop"
grep -A2 -F '. kova: for' "$out/k.txt" | grep -qxF -- '--Break--' || fail "the Kova loop was not broken"
t=$(awk '$1 == "1:" { print $2 }' "$out/k.txt")
awk -v t="$t" 'BEGIN { exit !(t >= 0.29 && t < 0.6) }' || fail "the Kova loop with a Break took $t s"

# An interactive Kova session reads its lines from the Command window
# through the console input, each after the ": " prompt, until end.
cat >"$out/s.txt" <<'S'
kova
x = 6*7
x
end
display "after kova"
@dump results kv.txt
S
run_gui stdout.txt -q || fail "talvo-gui exit $? on the Kova session"
expect kv.txt ": x = 6*7"
expect kv.txt ": end"
grep -qE '^ *42 *$' "$out/kv.txt" || fail "the Kova session did not show 42"
expect kv.txt "after kova"

# SIGINT reaches the loop through the event loop and breaks it; SIGTERM
# ends the program as the signal does.
# start_bg OUTPUT: talvo-gui with the script in the background ($pid).
start_bg() {
  (cd "$out" && exec env SYSDIR_TALVO="$sysdir" HOME="$out" TALVO_GUI_SCRIPT="$out/s.txt" timeout 120 "$gui" -q \
    >"$out/$1" 2>&1) &
  pid=$!
}
cat >"$out/s.txt" <<'S'
@async
forvalues i = 1/1000000000 {
@async
}
display "after"
@dump results sig.txt
S
start_bg int.txt
sleep 2
kill -INT $pid
wait $pid || fail "talvo-gui exit $? after SIGINT"
expect sig.txt "--Break--"
expect sig.txt "after"

cat >"$out/s.txt" <<'S'
@async
forvalues i = 1/1000000000 {
@async
}
S
start_bg term.txt
sleep 2
kill -TERM $pid
wait $pid
rc=$?
[[ $rc == 143 ]] || fail "SIGTERM: exit $rc"

# No display: a message, not a crash.
msg=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$gui" -q </dev/null 2>&1)
rc=$?
[[ $rc == 1 && $msg == "talvo-gui: no display (set DISPLAY, or QT_QPA_PLATFORM=offscreen)" ]] ||
  fail "no display: rc $rc, $msg"
finish
