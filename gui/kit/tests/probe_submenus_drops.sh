# Submenus: items reached by their path (titles holding "/" too), validated
# by their own menu, key equivalents found in them, and the dump showing
# them indented under their item; files dropped from another program on a
# window that takes them, even over its text view, as file-system paths.
. "$(dirname "$0")/probe_lib.inc"
run_probe <<'S'
@window A 100 100 400 300
@submenu A
@menu Probe/More/Deep
@key ctrl+4
@menu Probe/More/Refused
@menu Probe/More/A/B
@menu Probe/More/Inner/Leaf
@menu Probe/One
@dump menu Probe m.txt
@dump menu Probe/More sub.txt
@drops A
@textview A
@drop A /tmp/one.dta file:///tmp/two%20x%22y.do
S
[[ $(grep -cx 'action 4' "$out/probe.log") == 2 ]] || fail "Deep by path and by its key: $(grep -c 'action 4' "$out/probe.log")"
expect script.log "menu Probe/More/Refused: disabled"
grep -q '^action 5' "$out/probe.log" && fail "a refused item of a submenu ran"
expect probe.log "action 7"
expect probe.log "action 6"
expect probe.log "action 1"
# The flat part of the dump is as before; the submenu follows its item.
{
  printf 'One\tenabled\t-\tprobeAction:\t1\nTwo\tdisabled\t-\tprobeAction:\t2\n---\nCheck\tenabled\t-\tprobeAction:\t3\n'
  printf 'More\tenabled\t-\tsubmenuAction:\t0\n'
  printf '  Deep\tenabled\t-\tprobeAction:\t4\n  Refused\tdisabled\t-\tprobeAction:\t5\n  A/B\tenabled\t-\tprobeAction:\t7\n  ---\n'
  printf '  Inner\tenabled\t-\tsubmenuAction:\t0\n    Leaf\tenabled\t-\tprobeAction:\t6\n'
} | diff - "$out/m.txt" >&2 || fail "menu dump with submenus"
sed -n 1p "$out/sub.txt" | grep -qxF $'Deep\tenabled\t-\tprobeAction:\t4' || fail "a submenu dumped by its path"
# Both files arrive, in order, decoded; the text view inserted nothing.
grep '^drop ' "$out/probe.log" | diff - <(printf 'drop /tmp/one.dta\ndrop /tmp/two x"y.do\n') >&2 || fail "dropped files"
grep -q '^insert' "$out/probe.log" && fail "the drop was typed into the text view"
# A path naming a submenu is no item to run: the step fails.
printf '@window A 1 1 10 10\n@submenu A\n@menu Probe/More\n' >"$out/bad.txt"
QT_QPA_PLATFORM=offscreen timeout 60 "$probe" "$out/bad.txt" 2>/dev/null
[[ $? == 3 ]] || fail "running a submenu's item did not fail"
finish
