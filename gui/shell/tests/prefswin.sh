# The Preferences window of talvo-gui: OK stores only the panes shown (the
# Graph pane never shown leaves the print colour), an unchanged memory
# field submits nothing and a changed one types set memory; clearing the
# proxy host with the use-proxy box on leaves the proxy off; a built-in
# colour scheme disables the colour group and its wells; the fixed-pitch
# font list is fontconfig's (with the family of "monospace"); Cancel keeps
# nothing. Per group (line-end
# radios, the Graph pane's fonts, magnifications, margins and logo, the
# Results tab's colour wells): the value shown, changed, stored after OK
# (seen by a fresh opening or a query), nothing stored after Cancel.
. "$(dirname "$0")/shell_lib.inc"
command -v fc-list >/dev/null || { echo "fc-list not installed"; exit 77; }
# fc-list's families (its escapes removed), each once, sorted without
# regard to case: all of them and the fixed-pitch ones.
families() {
  fc-list "$@" family | sed 's/\\//g' | python3 -c 'import sys
names = sorted(set(l.rstrip("\n") for l in sys.stdin if l.strip()), key=lambda s: (s.lower(), s))
print("\n".join(names))'
}
families : >"$out/all_fonts.txt"
# The fixed-pitch ones, with the family of "monospace" (a variable font may
# carry no spacing).
{ fc-list :spacing=mono family; fc-match -f '%{family[0]}\n' monospace; } | sed 's/\\//g' | python3 -c 'import sys
names = sorted(set(l.rstrip("\n") for l in sys.stdin if l.strip()), key=lambda s: (s.lower(), s))
print("\n".join(names))' >"$out/want_fonts.txt"
# Two fonts of the full list short enough for gprefs' fontface (their rows).
mapfile -t rows < <(awk 'length($0) <= 40 { print NR - 1 }' "$out/all_fonts.txt" | head -2)
((${#rows[@]} == 2)) || { echo "fewer than two fonts"; exit 77; }
font0=$(sed -n "$((rows[0] + 1))p" "$out/all_fonts.txt")
font1=$(sed -n "$((rows[1] + 1))p" "$out/all_fonts.txt")
cat >"$out/s.txt" <<S
set more off
gprefs set window fontface "$font0"
@action app runWithPreferenceIndex: 1
@dump prefs g0.txt
@dump windows t1.txt
@prefs set windowFont ${rows[1]}
@prefs set printerOverallMag 150
@prefs set printerLeftMargin 0.5
@prefs set printerPrintLogo 0
@prefs set clipboardVerticalMag 80
@action Preferences cancelAction:
gprefs query window
@action app runWithPreferenceIndex: 1
@dump prefs g1.txt
@prefs set windowFont ${rows[1]}
@prefs set printerOverallMag 150
@prefs set printerHorizontalMag 120
@prefs set printerLeftMargin 0.5
@prefs set printerTopMargin 2.25
@prefs set printerPrintLogo 0
@prefs set clipboardVerticalMag 80
@action Preferences okAction:
gprefs query window
@action app runWithPreferenceIndex: 1
@dump prefs g2.txt
@action Preferences cancelAction:
@action app runWindowPreferenceWithIndex: 0
@prefs set schemePopUp 3
@dump prefs w0.txt
@dump windows t2.txt
@prefs set resultsColor 10 20 30
@prefs set errorColor 1 2 3
@prefs set linkUnderline 1
@action Preferences cancelAction:
@action app runWindowPreferenceWithIndex: 0
@prefs set schemePopUp 3
@dump prefs w1.txt
@prefs set resultsColor 10 20 30
@prefs set linkUnderline 1
@prefs set backgroundColor 250 240 230
@action Preferences okAction:
@action app runWindowPreferenceWithIndex: 0
@dump prefs w2.txt
@action Preferences cancelAction:
S
cat >>"$out/s.txt" <<'S'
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
@action app runWithPreferenceIndex: 0
@prefs set eolcharRadio 0
@dump prefs p4.txt
@action Preferences okAction:
display "[" c(eolchar) "]"
@dump fonts fonts.txt
@dump results r.txt
S
run_gui o.txt -q || fail "talvo-gui exit $?"
# Every field and pop-up has its label beside it.
for f in p0:memory g0:windowScheme g0:windowFont g0:printerColor g0:printerFont g0:printerOverallMag \
  g0:printerHorizontalMag g0:printerVerticalMag g0:printerLeftMargin g0:printerTopMargin g0:clipboardColor \
  g0:clipboardFont g0:clipboardOverallMag g0:clipboardHorizontalMag g0:clipboardVerticalMag w0:schemePopUp \
  w0:lineGap w0:opacity w0:resultsFont w0:resultsFontSize w0:commandFontName w0:commandFontSize w0:errorColor; do
  grep -q "^${f#*:}Label	[^	][^	]*	" "$out/${f%%:*}.txt" || fail "${f#*:} has no label in ${f%%:*}.txt"
done
# The General pane shows the settings; nothing typed for an unchanged memory field.
mem=$(grep '^memory	' "$out/p0.txt" | cut -f2)
[[ $mem =~ ^[0-9]+$ && $mem -gt 0 ]] || fail "memory field: $(cat "$out/p0.txt")"
grep -qxF "eolcharRadio.1	1	enabled" "$out/p0.txt" && grep -qxF "eolcharRadio.0	0	enabled" "$out/p0.txt" ||
  fail "the line end is not LF: $(cat "$out/p0.txt")"
# One radio of the two at a time; OK makes the line end CR.
grep -qxF "eolcharRadio.0	1	enabled" "$out/p4.txt" && grep -qxF "eolcharRadio.1	0	enabled" "$out/p4.txt" ||
  fail "the radios do not exclude each other: $(cat "$out/p4.txt")"
expect r.txt "[mac]"
[[ $(grep -c '^\. set memory' "$out/r.txt") == 1 ]] || fail "set memory typed $(grep -c '^\. set memory' "$out/r.txt") times"
expect r.txt ". set memory 65536, permanently"
expect r.txt "[gs2]"
expect r.txt "[unix]"
expect r.txt "[on]"
expect r.txt "[off][]"
# A custom scheme enables the colour group, a built-in one disables it.
grep -qxF "groupBox	Colors	enabled" "$out/p1.txt" || fail "custom scheme: $(cat "$out/p1.txt")"
grep -qxF "groupBox	Colors	disabled" "$out/p2.txt" || fail "built-in scheme: $(cat "$out/p2.txt")"
for w in backgroundColor resultsColor standardColor errorColor inputColor linkColor hiliteColor; do
  grep -q "^$w	[0-9]* [0-9]* [0-9]*	enabled\$" "$out/p1.txt" || fail "custom scheme's $w: $(cat "$out/p1.txt")"
  grep -q "^$w	[0-9]* [0-9]* [0-9]*	disabled\$" "$out/p2.txt" || fail "built-in scheme's $w: $(cat "$out/p2.txt")"
done
grep -qxF "linkUnderline	0	disabled" "$out/p2.txt" || fail "built-in scheme's boxes: $(cat "$out/p2.txt")"
# The Graph pane shows the screen font and the printer and clipboard
# settings; Cancel keeps them, OK stores them (a fresh opening and gprefs
# show the new values).
for f in g0 g1; do
  for l in "windowFont	${rows[0]}	enabled" "printerOverallMag	100	enabled" "printerHorizontalMag	100	enabled" \
    "printerLeftMargin	1	enabled" "printerTopMargin	1	enabled" "printerPrintLogo	1	enabled" \
    "clipboardVerticalMag	100	enabled"; do
    expect $f.txt "$l"
  done
done
for l in "windowFont	${rows[1]}	enabled" "printerOverallMag	150	enabled" "printerHorizontalMag	120	enabled" \
  "printerVerticalMag	100	enabled" "printerLeftMargin	0.5	enabled" "printerTopMargin	2.25	enabled" \
  "printerPrintLogo	0	enabled" "clipboardOverallMag	100	enabled" "clipboardVerticalMag	80	enabled"; do
  expect g2.txt "$l"
done
[[ $(sed -n 's/^ *fontface | //p' "$out/r.txt") == "$font0"$'\n'"$font1" ]] ||
  fail "gprefs query window after Cancel and OK: $(grep fontface "$out/r.txt")"
# The Results tab's wells: Cancel keeps the custom scheme, OK stores the
# colours and flags in it and selects it.
for l in resultsColor errorColor linkUnderline backgroundColor; do
  [[ $(grep "^$l	" "$out/w0.txt") == $(grep "^$l	" "$out/w1.txt") ]] || fail "Cancel kept $l"
done
grep -q "^resultsColor	10 20 30	" "$out/w1.txt" && fail "Cancel stored the results colour"
for l in "schemePopUp	3	enabled" "resultsColor	10 20 30	enabled" "backgroundColor	250 240 230	enabled" \
  "linkUnderline	1	enabled"; do
  expect w2.txt "$l"
done
[[ $(grep "^errorColor	" "$out/w2.txt") == $(grep "^errorColor	" "$out/w0.txt") ]] || fail "an unchanged well moved"
# The window is titled Preferences, with its pane.
grep -q "^Preferences - Graph	" "$out/t1.txt" || fail "Graph pane's title: $(cut -f1 "$out/t1.txt" | tr '\n' '|')"
grep -q "^Preferences - Window	" "$out/t2.txt" || fail "Window pane's title: $(cut -f1 "$out/t2.txt" | tr '\n' '|')"
grep -qxF "tab	Do-file Editor" "$out/p3.txt" && grep -q '^teTabsize	[0-9]' "$out/p3.txt" || fail "fourth tab: $(cat "$out/p3.txt")"
# The editors' tabs show the editors' own fonts; OK stores a changed size
# in the Data Editor's section and the Do-file Editor's font.
cat >"$out/s.txt" <<S
@action app runWindowPreferenceWithIndex: 2
@dump prefs e0.txt
@prefs set dataEditorFontSize 15
@action Preferences okAction:
@action app runWindowPreferenceWithIndex: 3
@dump prefs e1.txt
@prefs set dofileEditorFontSize 17
@action Preferences okAction:
@action app runWindowPreferenceWithIndex: 2
@dump prefs e2.txt
@action Preferences cancelAction:
@action app runWindowPreferenceWithIndex: 3
@dump prefs e3.txt
@action Preferences cancelAction:
S
run_gui o2.txt -q || fail "talvo-gui exit $? (editor tabs)"
expect e0.txt "dataEditorFontSize	12	enabled"
grep -q "^stringColor	255 0 0	" "$out/e0.txt" || fail "Data Editor string colour: $(grep stringColor "$out/e0.txt")"
expect e1.txt "dofileEditorFontSize	12	enabled"
expect e2.txt "dataEditorFontSize	15	enabled"
expect e3.txt "dofileEditorFontSize	17	enabled"
diff "$out/want_fonts.txt" "$out/fonts.txt" || fail "the fixed-pitch fonts differ from fc-list's"
finish
