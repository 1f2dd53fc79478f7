# The Preferences window of talvo-gui: OK stores only the panes shown (the
# Graph pane never shown leaves the print colour), an unchanged memory
# field submits nothing and a changed one types set memory; clearing the
# proxy host with the use-proxy box on leaves the proxy off; a built-in
# colour scheme disables the colour group; the fixed-pitch font list is
# fontconfig's; Cancel keeps nothing.
. "$(dirname "$0")/shell_lib.inc"
command -v fc-list >/dev/null || { echo "fc-list not installed"; exit 77; }
cat >"$out/s.txt" <<'S'
set more off
set printcolor gs2
@action app runWithPreferenceIndex: 0
@dump prefs p0.txt
@action Preferences okAction:
display "[" c(printcolor) "]"
@action app runWithPreferenceIndex: 0
@prefs set memory 65536
@prefs set eolcharRadio 0
@action Preferences cancelAction:
display "[" c(eolchar) "]"
@action app runWithPreferenceIndex: 0
@prefs set memory 65536
@action Preferences okAction:
@action app runWithPreferenceIndex: 3
@prefs set usehttpproxy 1
@prefs set httpproxyhost proxy.example
@action Preferences okAction:
display "[" c(httpproxy) "]"
@action app runWithPreferenceIndex: 3
@prefs set httpproxyhost
@action Preferences okAction:
display "[" c(httpproxy) "][" c(httpproxyhost) "]"
@action app runWindowPreferenceWithIndex: 0
@prefs set schemePopUp 4
@dump prefs p1.txt
@prefs set schemePopUp 1
@dump prefs p2.txt
@action Preferences selectTab: 3
@dump prefs p3.txt
@action Preferences cancelAction:
@dump fonts fonts.txt
@dump results r.txt
S
run_gui o.txt -q || fail "talvo-gui exit $?"
# The General pane shows the settings; nothing typed for an unchanged memory field.
mem=$(grep '^memory' "$out/p0.txt" | cut -f2)
[[ $mem =~ ^[0-9]+$ && $mem -gt 0 ]] || fail "memory field: $(cat "$out/p0.txt")"
grep -qxF "eolcharRadio	1	enabled" "$out/p0.txt" || fail "the line end is not LF: $(cat "$out/p0.txt")"
[[ $(grep -c '^\. set memory' "$out/r.txt") == 1 ]] || fail "set memory typed $(grep -c '^\. set memory' "$out/r.txt") times"
expect r.txt ". set memory 65536, permanently"
expect r.txt "[gs2]"
expect r.txt "[unix]"
expect r.txt "[on]"
expect r.txt "[off][]"
# A custom scheme enables the colour group, a built-in one disables it.
grep -qxF "groupBox	Colors	enabled" "$out/p1.txt" || fail "custom scheme: $(cat "$out/p1.txt")"
grep -qxF "groupBox	Colors	disabled" "$out/p2.txt" || fail "built-in scheme: $(cat "$out/p2.txt")"
grep -qxF "tab	Do-file Editor" "$out/p3.txt" && grep -q '^teTabsize	[0-9]' "$out/p3.txt" || fail "fourth tab: $(cat "$out/p3.txt")"
# fc-list's fixed-pitch families (its escapes removed), each once, sorted
# without regard to case.
fc-list :spacing=mono family | sed 's/\\//g' | python3 -c 'import sys
names = sorted(set(l.rstrip("\n") for l in sys.stdin if l.strip()), key=lambda s: (s.lower(), s))
print("\n".join(names))' >"$out/want_fonts.txt"
diff "$out/want_fonts.txt" "$out/fonts.txt" || fail "the fixed-pitch fonts differ from fc-list's"
finish
