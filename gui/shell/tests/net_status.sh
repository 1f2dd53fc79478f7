# talvo-gui: a web request that fails (its host not found), from copy and
# from search, gives the toolbar's status line back to the working folder,
# not the last progress text ("looking up host...").
. "$(dirname "$0")/shell_lib.inc"
cat >"$out/s.txt" <<S
capture copy http://nosuchhost.invalid/a.txt a.txt
display "rc " _rc
@dump status st1.txt
capture search regression, net
@dump status st2.txt
@dump results r.txt
S
run_gui stdout.txt -q || fail "talvo-gui exit $?"
grep -qx 'rc 0' "$out/r.txt" && fail "a copy from a missing host succeeded"
# The toolbar's status is the last line of each dump.
for f in st1.txt st2.txt; do
  [[ $(tail -n 1 "$out/$f" 2>/dev/null) == "$out/" ]] || fail "the status line after a failed request ($f): $(tail -n 1 "$out/$f")"
done
finish
