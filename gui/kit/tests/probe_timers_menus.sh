# Timers on the step clock, the menu model (validation refusing, a key
# equivalent, the dump) and a script step that fails.
. "$(dirname "$0")/probe_lib.inc"
TALVO_GUI_CLOCK=step run_probe <<'S'
@window A 100 100 400 300
@timer repeat 50
@timer once 30
@clock 120
@menu Probe/Two
@key ctrl+1
@menu Probe/Check
@dump menu Probe m.txt
S
[[ $(grep -c '^timer' "$out/probe.log") == 3 ]] || fail "timer fires: $(grep '^timer' "$out/probe.log" | tr '\n' ' ')"
expect probe.log "timer 1 at 50"
expect probe.log "timer 1 at 100"
expect probe.log "timer 2 at 30"
expect script.log "menu Probe/Two: disabled"
expect probe.log "action 1"
expect probe.log "action 3"
grep -q '^action 2' "$out/probe.log" && fail "a refused item ran"
printf 'One\tenabled\t-\tprobeAction:\t1\nTwo\tdisabled\t-\tprobeAction:\t2\n---\nCheck\tenabled\tchecked\tprobeAction:\t3\n' |
  diff - "$out/m.txt" >&2 || fail "menu dump"
# A step that fails ends the run with 3 and names itself.
printf '@window A 1 1 10 10\n@click Nowhere 1 1\n@window B 1 1 10 10\n' >"$out/bad.txt"
QT_QPA_PLATFORM=offscreen timeout 60 "$probe" "$out/bad.txt" 2>/dev/null
rc=$?
[[ $rc == 3 ]] || fail "failed step exit $rc"
expect script.log "error: @click Nowhere 1 1"
finish
