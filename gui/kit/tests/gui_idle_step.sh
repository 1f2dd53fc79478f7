# The @idle step of a talvo-gui script: it waits until the engine waits for
# input again, and a wait longer than its limit fails the script (exit 3,
# "error: <step>" in script.log).
. "$(dirname "$0")/probe_lib.inc"
export QT_QPA_PLATFORM=offscreen
# A command that ends in time: the step waits for it, the next line runs.
cat >"$out/ok.txt" <<'S'
forvalues i = 1/200000 {
@async
}
@idle 30
display "after idle"
@dump results res.txt
S
run_gui "$out/ok.txt" || fail "talvo-gui exit $? with an @idle that ends"
expect res.txt "after idle"
grep -q '^error' "$out/script.log" 2>/dev/null && fail "an @idle in time logged an error"

# A loop that outlasts the limit: the script fails at the step.
cat >"$out/slow.txt" <<'S'
log using slow.log, text
forvalues i = 1/1000000000 {
@async
}
@idle 1
display "never"
S
run_gui "$out/slow.txt"
rc=$?
[[ $rc == 3 ]] || fail "an @idle past its limit: exit $rc"
expect script.log "error: @idle 1"
grep -q never "$out/slow.log" && fail "the line after a failed @idle ran"
finish
