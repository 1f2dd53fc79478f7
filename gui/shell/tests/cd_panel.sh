# cd without a folder in talvo-gui asks for one in an open panel ("Choose a
# folder") and changes to it; a cancelled panel leaves the working folder
# alone. talvo-px's cd alone still goes home.
. "$(dirname "$0")/shell_lib.inc"
mkdir -p "$out/sub" "$out/other"
cat >"$out/s.txt" <<S
quietly cd "$out/other"
@answer file=$out/sub
cd
pwd
@answer cancel
cd
display "rc " _rc
pwd
@dump results r.txt
S
run_gui stdout.txt -q || fail "talvo-gui exit $?"
[[ $(grep -cxF "$out/sub/" "$out/r.txt") == 3 ]] || fail "cd alone: $(cat "$out/r.txt")"
expect r.txt "rc 0"
printf 'cd\npwd\n' >"$out/px.do"
(cd "$out/other" && HOME=$out SYSDIR_TALVO=$sysdir "$px" -q <"$out/px.do" >"$out/px.txt" 2>&1)
grep -qxF "$out" "$out/px.txt" || fail "talvo-px cd alone: $(cat "$out/px.txt")"
finish
