# Killed in the middle of an editing session, talvo-gui leaves the dataset's
# file as it was (the editor never writes it) and the log holding every
# command echoed so far; the editor's preserve copy is private (0600).
. "$(dirname "$0")/de_lib.inc"

printf '%s\n' "$xyz" "save d" >"$out/mk.do"
run_px mk.do
cp "$out/d.dta" "$out/d0.dta"
cat >"$out/s.txt" <<S
use d
log using ed.log, text
@async
edit
@wait 1000
@cell 1 1
@type 5
@key Tab
@cell 2 4
@type 6
@key Tab
@cell 1 2
@press editor tag.3
@wait 60000
S
mkdir -p "$out/tmp"
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt TMPDIR=$out/tmp \
  exec timeout 120 "$gui" -q </dev/null >/dev/null 2>&1) &
pid=$!
for _ in $(seq 200); do
  grep -q '^- sort y, stable$' "$out/ed.log" 2>/dev/null && break
  sleep 0.1
done
# The preserve copy: private to the user.
perms=$(find "$out/tmp" -name '*.dta' -printf '%m\n' 2>/dev/null | sort -u)
[[ $perms == 600 ]] || fail "preserve copy mode $perms"
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
cmp -s "$out/d.dta" "$out/d0.dta" || fail "the dataset file changed"
for l in "- preserve" "- replace x = 5 in 1" "- gen byte var4 = 6 in 2" "- sort y, stable"; do
  expect ed.log "$l"
done
finish
