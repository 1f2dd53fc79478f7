# Files dragged from another program onto the Results and Command windows:
# several at once open in order as from the desktop (a dataset by use, a
# do-file by do, a log in a Viewer), even in a program started with options
# of its own; a name that would change the command line is refused with the
# reason, and nothing is typed.
. "$(dirname "$0")/shell_lib.inc"
mkdir -p "$out/sub"
printf 'set obs 3\ngen x = _n\nsave sub/d, replace\n' >"$out/mk.do"
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out "$px" -q <mk.do >/dev/null) || fail "talvo-px made no dataset"
printf 'display "ran " _N\n' >"$out/run.do"
printf 'a line of the log\n' >"$out/old.log"
cat >"$out/s.txt" <<S
@drop Command $out/sub/d.dta $out/run.do
display "after"
@drop Results file://$out/x%22%0A!rm%20-rf%20~%0A.dta
@drop Results $out/old.log
display "end"
@dump windows w.txt
@dump results r.txt
S
run_gui stdout.txt -q || fail "talvo-gui exit $?"
expect r.txt ". use \"$out/sub/d.dta\""
expect r.txt ". do \"$out/run.do\""
expect r.txt "ran 3"
grep -qF 'rm -rf' "$out/r.txt" && fail "the refused name was typed"
grep -qF $'Unable to open file!\tThe name holds a line end.' "$out/alerts.txt" || fail "no alert for a name with a line end"
grep -q '^Viewer (#1) \[view .*old\.log' "$out/w.txt" || fail "the log opened no Viewer: $(cut -f1 "$out/w.txt" | tr '\n' '|')"
grep -qF 'old.log' "$out/r.txt" && fail "the dropped log was typed"
finish
