# talvo-gui -b: the run writes its log and ends with an informational alert
# naming the do-file and the log (explanation empty); SIGINT during the run
# cancels it with a critical alert.
. "$(dirname "$0")/shell_lib.inc"

printf 'display "in job"\n' >"$out/job.do"
run_gui stdout.txt -b do job.do || fail "exit $? of the batch run"
grep -qxF 'in job' "$out/job.log" || fail "the log lacks the job's output"
printf -v want 'informational\tjob.do has completed. \\rOutput has been saved in the file job.log\t\t'
[[ $(head -c ${#want} "$out/alerts.txt") == "$want" ]] || fail "completed alert: $(cat "$out/alerts.txt")"
[[ $(wc -l <"$out/alerts.txt") == 1 ]] || fail "alerts: $(cat "$out/alerts.txt")"
# the finished run asks for the user's attention (an urgency hint, no bell)
grep -q '^attention ' "$out/script.log" || fail "no attention request: $(cat "$out/script.log" 2>/dev/null)"
grep -qx beep "$out/script.log" && fail "the finished run rang the bell"

rm -f "$out/alerts.txt"
printf 'forvalues i = 1/1000000000 {\n}\ndisplay "not reached"\n' >"$out/long.do"
(cd "$out" && exec env SYSDIR_TALVO="$sysdir" HOME="$out" timeout 120 "$gui" -b do long.do >/dev/null 2>&1) &
pid=$!
sleep 2
kill -INT $pid
wait $pid || fail "exit $? of the cancelled run"
printf -v want 'critical\tlong.do has been canceled. \\rOutput has been saved in the file long.log\t\t'
[[ $(head -c ${#want} "$out/alerts.txt") == "$want" ]] || fail "cancelled alert: $(cat "$out/alerts.txt")"
grep -qxF -- '--Break--' "$out/long.log" || fail "the log lacks the break"
grep -q 'not reached' "$out/long.log" && fail "the run went on after the break"
finish
