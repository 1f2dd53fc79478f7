# talvo-gui's start-up: the system profile, then the user's, then the first
# command echoed and run, which survives both, all in the Results window;
# the program's own preference file; a do-file typed line by line into the
# Command window leaves in Results what talvo-px prints; the Results
# window's size survives a restart; no window that never takes the keyboard
# (the toolbar) is asked to become active.
. "$(dirname "$0")/shell_lib.inc"

mkdir -p "$out/sys"
cp -R "$sysdir/." "$out/sys/"
echo 'global S "sysprofile ran"' >"$out/sys/sysprofile.do"
sysdir=$out/sys/
echo 'global P "profile ran"' >"$out/profile.do"
echo '@dump results first.txt' >"$out/s.txt"
run_gui stdout.txt -q 'display "$P $S"' || fail "exit $? with a first command"
grep -m1 'requestActivate' "$out/stdout.txt.err" >&2 && fail "a window that takes no keyboard was asked to become active"
grep -e '^running ' -e '^\. display' -e 'ran$' "$out/first.txt" | sed 's/ *$//' >"$out/order.txt"
printf '%s\n' "running $out/sys/sysprofile.do ..." "running $out/profile.do ..." '. display "$P $S"' \
  "profile ran sysprofile ran" >"$out/want.txt"
diff "$out/want.txt" "$out/order.txt" || fail "start-up order"
[[ -f "$out/.config/Talvo 10 Preferences/Default Preferences" ]] || fail "no preference file of the program"
[[ ! -e "$out/.talvo10/console/talvo10.rc" ]] || fail "the console's preference file was used"
rm -f "$out/profile.do" "$out/sys/sysprofile.do"

# Parity with talvo-px, typed line by line: the Results records from the
# first echo on.
cat >"$out/p.do" <<'D'
set more off
set linesize 79
set obs 20
gen x = mod(_n*7,11)
tabulate x
summarize x, detail
list in 1/3
D
{ cat "$out/p.do"; echo '@dump results gui.txt'; } >"$out/s.txt"
run_gui stdout.txt -q || fail "exit $? on the parity do-file"
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out "$px" -q <"$out/p.do" >"$out/px.txt" 2>/dev/null)
sed -n '/^\. set more off/,$p' "$out/gui.txt" | grep -v '^ *$' >"$out/gui_from_echo.txt"
diff <(grep -v '^ *$' "$out/px.txt" | sed 's/ *$//') "$out/gui_from_echo.txt" || fail "Results differ from talvo-px's output"
grep -qxF '. tabulate x' "$out/gui.txt" || fail "no echo of the commands"

# The Results window's frame is kept in its preference section and read
# back by the next run.
printf '@resize Results 500 300\n@wait 100\n@dump windows w1.txt\n' >"$out/s.txt"
run_gui stdout.txt -q || fail "exit $? resizing Results"
printf '@dump windows w2.txt\n' >"$out/s.txt"
run_gui stdout.txt -q || fail "exit $? after the resize"
size() { awk -F'\t' '$1 == "Results" { print $3 }' "$out/$1"; }
grep -q '^Results width ' "$out/.config/Talvo 10 Preferences/Default Preferences" || fail "no Results frame saved"
[[ -n $(size w1.txt) && $(size w1.txt) == "$(size w2.txt)" ]] ||
  fail "Results content $(size w2.txt) after the restart, not $(size w1.txt)"
finish
