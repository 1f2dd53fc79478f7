# Quit with changed data, answered "Don't Save": the program types
# "exit, clear" (the log shows it as Results does), ends, and writes its
# preference file exactly once (one rename of the new file over it,
# whichever way the shut-down began).
. "$(dirname "$0")/shell_lib.inc"
command -v strace >/dev/null || { echo "strace not found"; exit 77; }
strace -f -o /dev/null true 2>/dev/null || { echo "strace cannot trace here"; exit 77; }
cat >"$out/s.txt" <<'S'
log using q.log, text
set obs 2
gen y = 1
@answer Don't Save
@action app quitTalvo:
display "not reached"
S
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt timeout 120 \
  strace -f -qq -e trace=rename,renameat,renameat2 -o "$out/trace.txt" "$gui" -q >"$out/stdout.txt" 2>"$out/stderr.txt") ||
  fail "talvo-gui exit $?"
grep -qF 'not reached' "$out/stdout.txt" && fail "the program went on after Quit"
grep -qxF '. exit, clear' "$out/q.log" || fail "Quit did not type exit, clear: $(tail -3 "$out/q.log")"
writes=$(grep -c 'Default Preferences.new", .*Default Preferences"' "$out/trace.txt")
[[ $writes == 1 ]] || fail "the preference file was written $writes times: $(grep 'Preferences' "$out/trace.txt" | head)"
finish
