# The Preferences window holds neither the other windows nor the commands
# while it is open (a typed command runs); Return in it confirms it and
# Escape cancels it. The Window pane shows and sets the Command window's
# font (fixed-pitch list, size), kept in the preference file; the Graph
# pane's clipboard font is the font of the copy and PDF export settings that
# translator query Graph2pdf shows.
. "$(dirname "$0")/shell_lib.inc"
command -v fc-list >/dev/null || { echo "fc-list not installed"; exit 77; }
# All of fc-list's families as the font pop-ups list them; a short name's row.
fc-list : family | sed 's/\\//g' | python3 -c 'import sys
names = sorted(set(l.rstrip("\n") for l in sys.stdin if l.strip()), key=lambda s: (s.lower(), s))
print("\n".join(names))' >"$out/all_fonts.txt"
cpick=$(awk 'length($0) <= 40 { print NR - 1; exit }' "$out/all_fonts.txt")
[[ -n $cpick ]] || { echo "no short font name"; exit 77; }
cfont=$(sed -n "$((cpick + 1))p" "$out/all_fonts.txt")
cat >"$out/s.txt" <<'S'
set more off
@dump modal m0.txt
@action app runWithPreferenceIndex: 2
@dump modal m1.txt
@dump prefs w0.txt
@dump fonts fonts.txt
display "typed while open"
@dump prefs w1.txt
@dump results r0.txt
@prefs set commandFontSize 14
@key Return
@dump prefs w2.txt
@dump commandfont f0.txt
@action app runWithPreferenceIndex: 2
@prefs set commandFontSize 18
@key Escape
@dump prefs w3.txt
@dump commandfont f4.txt
S
run_gui o0.txt -q || fail "talvo-gui exit $?"
expect m0.txt "none"
expect m1.txt "none"
expect r0.txt "typed while open"
expect w1.txt "pane	Window"
expect w2.txt "closed"
expect f0.txt "14"
expect w3.txt "closed"
expect f4.txt "14"
# Rows of the fixed-pitch list (the pop-up's items) other than the one shown.
grep -q '^commandFontName	' "$out/w0.txt" || fail "no Command font pop-up: $(cat "$out/w0.txt")"
shown=$(grep '^commandFontName	' "$out/w0.txt" | cut -f2)
size=$(grep '^commandFontSize	' "$out/w0.txt" | cut -f2)
[[ $size =~ ^[0-9]+$ ]] || fail "Command font size shown: '$size'"
n=$(grep -c . "$out/fonts.txt")
((n > 0)) || { echo "no fixed-pitch fonts"; exit 77; }
pick=$(( shown == 0 ? (n > 1 ? 1 : 0) : 0 ))
font=$(sed -n "$((pick + 1))p" "$out/fonts.txt" | cut -f1)
cat >"$out/s.txt" <<S
set more off
set linesize 120
@action app runWithPreferenceIndex: 2
@prefs set commandFontName $pick
@prefs set commandFontSize 15
@action Preferences okAction:
@dump commandfont f1.txt
@action app runWithPreferenceIndex: 1
@prefs set clipboardFont $cpick
@action Preferences okAction:
@action app runWithPreferenceIndex: 1
@dump prefs g1.txt
@action Preferences cancelAction:
@action app runWithPreferenceIndex: 2
@prefs set commandFontSize 3
@action Preferences okAction:
@dump commandfont f2.txt
@action app runWithPreferenceIndex: 2
@prefs set commandFontSize 16
@action Preferences cancelAction:
@dump commandfont f3.txt
@dump results r1.txt
S
run_gui o1.txt -q || fail "talvo-gui exit $?"
expect f1.txt "15"
expect f2.txt "15"
expect f3.txt "15"
grep -q "^clipboardFont	$cpick	" "$out/g1.txt" || fail "clipboard font not kept: $(grep clipboardFont "$out/g1.txt")"
prefs="$out/.config/Talvo 10 Preferences/Default Preferences"
grep -qxF "Command cfontname $font" "$prefs" || fail "the preference file lacks the Command font $font: $(grep '^Command' "$prefs")"
grep -qxF "Command fontsize 15" "$prefs" || fail "the preference file lacks the Command font size"
# The clipboard font is the export settings' font face.
cat >"$out/s.txt" <<'S'
set more off
translator query Graph2pdf
display "[`r(fontface)']"
@dump results r2.txt
S
run_gui o2.txt -q || fail "talvo-gui exit $?"
grep -qxF "[$cfont]" "$out/r2.txt" || fail "Graph2pdf's font face is not $cfont: $(grep '^\[' "$out/r2.txt")"
finish
