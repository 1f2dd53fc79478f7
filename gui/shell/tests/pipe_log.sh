# talvo-gui -b with a log into a pipe whose reader goes away after 10 bytes:
# the session is not ended by SIGPIPE; the log is reported and closed, and
# the command it failed in fails with 693 (the do-file stops there).
. "$(dirname "$0")/shell_lib.inc"

mkfifo "$out/p.log"
rm -f "$out/ready"
sh -c 'cd "$1" && exec 3<>p.log && touch ready && exec head -c 10 <&3 3<&- >/dev/null' sh "$out" >/dev/null 2>&1 &
reader=$!
for _ in $(seq 200); do [[ -e $out/ready ]] && break; sleep 0.05; done
printf '%s\n' 'log using p.log, text append name(piped)' 'forvalues i = 1/20000 {' \
  'display "a line of output, number `i'"'"'"' '}' 'display "not reached"' >"$out/job.do"
run_gui stdout.txt -b do job.do
status=$?
kill $reader 2>/dev/null
[[ $status -ne 141 ]] || fail "ended by SIGPIPE"
grep -q "^log file $out/p.log could not be" "$out/job.log" || fail "the failed log not reported: $(tail -5 "$out/job.log")"
grep -qxF 'r(693);' "$out/job.log" || fail "no 693"
grep -q 'not reached' "$out/job.log" && fail "the do-file went on"
[[ -p $out/p.log ]] || fail "the pipe was replaced"
finish
