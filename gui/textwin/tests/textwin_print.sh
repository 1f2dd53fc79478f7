# talvo-gui end to end: printing the text windows and text files to PDF
# files (the print panel's file answer, TALVO_GUI_PRINT for printing without
# a panel), read back with poppler-utils.
# - File > Print of the Results window: the header "User: <full name>", a
#   footer ending "Page 1", each command line numbered 1, 2, ... with the
#   numbers right-aligned one blank column left of the command; printed in
#   9 points although the preference file asks for 250.
# - A selection from line index 10 up to index 4 prints lines 5 to 11, the
#   print panel showing "Selection" as its range; all pages chosen there
#   print the whole window.
# - A Viewer prints from its toolbar and its contextual menu, on Page
#   Setup's paper; a graph window from the Print menu's item.
# - translate FILE __PRINT: italic markup in a slanted face; a form feed
#   starts page 2; a log prints without
#   header, footer, numbers or logo; a destination that cannot be written
#   says "Unable to print" and answers 693; translate @Results __PRINT
#   prints the Results window without a panel.
# - The translate dialog types its translate command with the width given,
#   offers that width the next time, and refuses a blank name.
gui=$1 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run pdftotext pdfinfo pdffonts
export TALVO_GUI_OUT=$out
run_gui() {  # script file, TALVO_GUI_PRINT
  (cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$1 TALVO_GUI_PRINT=$2 \
    timeout 120 "${xvfb_run[@]}" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") ||
    fail "talvo-gui exit $? on $1"
}
has() { grep -qxF -- "$2" "$out/$1" || fail "$1 lacks: $2"; }

# The user's full name, as the password database gives it.
full=$(getent passwd "$(id -u)" | cut -d: -f5 | cut -d, -f1)
[[ -n $full ]] || full=$(id -un)

prefs="$out/.config/Talvo 10 Preferences"
mkdir -p "$prefs"
printf 'tmclprn fontsize 250\n' >"$prefs/Default Preferences"
printf 'line1\nline2\nline3\n\fline4\nline5\n' >"$out/notes.txt"
printf '{txt}log text\n. display 2\n2\n' >"$out/x.log"
printf '{com}. display 5\n{res}5\n' >"$out/in.tmcl"
printf '{txt}plain {it:slanted} text\n' >"$out/it.tmcl"
if [[ $(id -u) == 0 ]]; then : >"$out/ro"; else mkdir "$out/ro" && chmod 555 "$out/ro"; fi

{
  for k in $(seq 1 11); do echo "display $k"; done
  cat <<S
@dump results before.txt
@answer file=r.pdf
@action menu:Print printResults:
@idle
@select results 10 4
@dump results sel_dump.txt
@answer file=sel.pdf
@action menu:Print printSelection:
@idle
@answer file=selall.pdf all
@action menu:Print printResults:
@idle
translate notes.txt __PRINT
display "notes " _rc
@answer $out/in.tmcl|$out/out.log|120
@action menu:Log logTranslate:
@idle
@answer cancel
@action menu:Log logTranslate:
@answer $out/in.tmcl||120
@action menu:Log logTranslate:
@answer $out/$(printf 'x%.0s' $(seq 520)).tmcl|$out/out2.log|100
@action menu:Log logTranslate:
@answer $out/a"b.tmcl|$out/o3.log|90
@action menu:Log logTranslate:
display "done"
@dump results res1.txt
S
} >"$out/s1.txt"
run_gui "$out/s1.txt" "$out/notes.pdf"

cat >"$out/s2.txt" <<S
translate x.log __PRINT
display "log " _rc
view "notes.txt", asis
@idle
@answer paper=432,288 margins=36,36,36,36
@action menu:Print runPageLayout:
@answer file=v.pdf
@viewerbutton viewer:#1 Print
@idle
@down viewer:#1 60 60 right
@up viewer:#1 60 60 right
@answer file=vc.pdf
@choose Print...
@idle
display "done"
@dump results res2.txt
S
run_gui "$out/s2.txt" "$out/log.pdf"

cat >"$out/s3.txt" <<S
translate notes.txt __PRINT
display "ro"
gdi init 6 4 255 255 255
gdi linergb = 0 0 0
gdi penchange
gdi line 0 0 32000 21333
gdi end
@idle
@answer file=gr.pdf
@action menu:Print printDocument:
@idle
@dump results res3.txt
S
run_gui "$out/s3.txt" "$out/ro/x.pdf"

cat >"$out/s4.txt" <<S
display "hello " "results"
translate @Results __PRINT
display "results " _rc
@dump results res4.txt
S
run_gui "$out/s4.txt" "$out/results.pdf"
printf 'translate it.tmcl __PRINT\n@dump results res5.txt\n' >"$out/s5.txt"
run_gui "$out/s5.txt" "$out/it.pdf"
# window manage print: the Results window, then the front Viewer (none open:
# nothing printed), without a panel; the application's translate action.
cat >"$out/s6.txt" <<S
display "printed by window"
window manage print viewer
display "pv " _rc
window manage print resu
display "pr " _rc
@answer $out/in.tmcl|$out/out6.log|80
@action app translateAction:
@dump results res6.txt
S
run_gui "$out/s6.txt" "$out/wr.pdf"
cat >"$out/s7.txt" <<S
view "notes.txt", asis
@idle
window manage print view
display "pv " _rc
@dump results res7.txt
S
run_gui "$out/s7.txt" "$out/wv.pdf"

[[ -s $out/res1.txt && -s $out/res2.txt && -s $out/res3.txt && -s $out/res4.txt ]] ||
  { cat "$out/gui.err" "$out/script.log" 2>/dev/null; echo "FAIL: no output"; exit 1; }
cd "$out"
# Typed lines the window wrapped ("> " continuations) joined again.
for f in res1 res2 res3; do
  awk '/^> / { line = line substr($0, 3); next } NR > 1 { print line } { line = $0 } END { print line }' $f.txt >$f.j
done

# The Results window: header, footer, command numbers.
pdftotext -layout r.pdf r.txt
grep -qF "User: $full" r.txt || fail "header: $(head -3 r.txt)"
grep -qx '[[:space:]]*Talvo' r.txt || fail "no logo on the Results' page"
grep -v '^[[:space:]]*$' r.txt | grep -F 'Page' | tail -1 | grep -q 'Page 1$' || fail "footer: $(grep Page r.txt)"
# Lines "N . display N": numbers in order, the dots in one column.
awk '/^ *[0-9]+ \. display [0-9]+ *$/ {
       n++; if ($1 != n || $4 != n) bad = bad " " $0
       col = index($0, ". display"); if (n > 1 && col != c) bad = bad " col " col "!=" c; c = col
     }
     END { if (n != 11 || bad != "") { print n, bad; exit 1 } }' r.txt || fail "command numbers: $(grep display r.txt)"
# 9 points: the words' boxes are 1 to 1.5 times 9 points high.
pdftotext -bbox r.pdf r.html
awk -F'"' '/>display</ { h = $8 - $4; if (h < 9 || h > 14) bad = 1; n++ } END { exit !(n > 0 && !bad) }' r.html ||
  fail "font size: $(grep -m1 '>display<' r.html)"

# The selection: lines 5 to 11 of the window, in order.
pdftotext -layout sel.pdf - | grep -v '^[[:space:]]*$' | grep -vF "User: $full" | grep -v 'Page 1$' |
  grep -vx '[[:space:]]*Talvo' | sed 's/^ *//; s/ *$//; s/^[0-9][0-9]* \(\. \)/\1/' >sel.txt
sed -n 5,11p sel_dump.txt | sed 's/^ *//; s/ *$//' | grep -v '^$' >sel_expect.txt
cmp -s sel.txt sel_expect.txt || fail "selection: $(paste -sd'|' sel.txt) vs $(paste -sd'|' sel_expect.txt)"
# The print panel says when its range is the selection; the whole window
# chosen there prints every command of it.
grep -qxF $'print\t1 pages\tSelection\tPrint|Cancel\tfile=sel.pdf' alerts.txt || fail "selection's panel: $(grep '^print' alerts.txt)"
grep -qxF $'print\t1 pages\t\tPrint|Cancel\tfile=r.pdf' alerts.txt || fail "the whole's panel: $(grep '^print' alerts.txt)"
grep -qxF $'print\t1 pages\tSelection\tPrint|Cancel\tfile=selall.pdf all' alerts.txt || fail "all's panel: $(grep '^print' alerts.txt)"
[[ $(pdftotext -layout selall.pdf - | grep -c '^ *[0-9][0-9]* \. display [0-9]') -ge 11 ]] ||
  fail "the whole chosen with a selection: $(pdftotext -layout selall.pdf - | paste -sd'|')"

# Direct printing: the form feed's page; a log without decoration.
pdfinfo notes.pdf | grep -q '^Pages: *2$' || fail "notes.pdf: $(pdfinfo notes.pdf 2>&1 | grep Pages)"
[[ $(pdftotext -f 2 -l 2 notes.pdf - | grep -v '^$' | head -1) == line4 ]] || fail "page 2: $(pdftotext -f 2 -l 2 notes.pdf -)"
pdftotext -f 1 -l 1 notes.pdf - | grep -q 'Page 1$' || fail "notes.pdf footer"
has res1.txt "notes 0"
pdftotext -layout log.pdf log.txt
grep -q 'Page' log.txt && fail "the log printed a footer: $(grep Page log.txt)"
grep -q 'Talvo' log.txt && fail "the log printed the logo"
grep -q '^ *1 \. display' log.txt && fail "the log printed command numbers"
grep -q '^\. display 2' log.txt || fail "log text: $(cat log.txt)"
has res2.txt "log 0"

# A destination that cannot be written.
grep -q '^Unable to print; system error=[1-9]' res3.txt || fail "ro message: $(cat res3.txt)"
has res3.txt "r(693);"

# The Results window through its translator, without a panel.
pdftotext -layout results.pdf results.txt
grep -q '^ *1 \. display "hello " "results"' results.txt && grep -q 'hello results' results.txt ||
  fail "results.pdf: $(cat results.txt)"
has res4.txt "results 0"

# window manage print: the Results window, the front Viewer.
pdftotext -layout wr.pdf - | grep -q 'printed by window' || fail "wr.pdf: $(pdftotext wr.pdf - 2>&1)"
has res6.txt "pv 0"
has res6.txt "pr 0"
grep -q '^\. display 5' out6.log || fail "translateAction: $(cat out6.log 2>&1)"
pdftotext wv.pdf - | grep -qx line4 || fail "wv.pdf: $(pdftotext wv.pdf - 2>&1)"
has res7.txt "pv 0"

# Italic markup prints in a slanted face: an italic font, or text set with a
# slanted text matrix (a face the font system slants).
slanted() {
  /usr/bin/python3 - "$1" <<'P'
import re, sys, zlib
data = open(sys.argv[1], "rb").read()
for m in re.finditer(rb"stream\r?\n(.*?)\r?\nendstream", data, re.S):
    try:
        s = zlib.decompress(m.group(1))
    except Exception:
        continue
    for t in re.finditer(rb"(\S+) (\S+) (\S+) (\S+) \S+ \S+ Tm", s):
        if float(t.group(3)) != 0:
            sys.exit(0)
sys.exit(1)
P
}
{ pdffonts it.pdf | grep -qiE 'italic|oblique' || slanted it.pdf; } || fail "it.pdf is not slanted: $(pdffonts it.pdf 2>&1)"
slanted r.pdf && fail "upright text printed slanted"
pdftotext it.pdf - | grep -q 'plain slanted text' || fail "it.pdf: $(pdftotext it.pdf -)"

# A graph window from the Print menu, with the logo.
pdfinfo gr.pdf | grep -q '^Pages: *1$' && pdftotext gr.pdf - | grep -qx Talvo || fail "gr.pdf: $(pdftotext gr.pdf - 2>&1)"

# The Viewer, on Page Setup's paper.
pdfinfo v.pdf | grep -q '^Page size: *432 x 288 pts' || fail "v.pdf: $(pdfinfo v.pdf 2>&1 | grep size)"
pdftotext v.pdf - | grep -qx line4 || fail "v.pdf text: $(pdftotext v.pdf -)"
cmp -s <(pdftotext vc.pdf - | grep -v Page) <(pdftotext v.pdf - | grep -v Page) || fail "vc.pdf: $(pdftotext vc.pdf -)"

# The translate dialog.
has res1.j ". translate \"$out/in.tmcl\" \"$out/out.log\", linesize(120) translator(tmcl2log)"
[[ $(grep -c '^\. translate "' res1.j) == 1 ]] || fail "translate typed $(grep -c '^\. translate "' res1.j) times"
grep -q '^\. display 5' out.log || fail "out.log: $(cat out.log 2>&1)"
[[ $(sed -n 2p dialogs.txt | cut -f2) == 120 ]] || fail "the width offered again: $(cat dialogs.txt)"
grep -qF "Input and output file names must not be left blank!" alerts.txt || fail "blank name: $(cat alerts.txt)"
# A name too long for the command's buffers is refused, not cut; a double
# quote puts the name in compound quotes.
grep -qF "File name too long!" alerts.txt || fail "long name: $(cat alerts.txt)"
grep -q 'out2.log' res1.j && fail "a long name was typed"
has res1.j ". translate \`\"$out/a\"b.tmcl\"' \"$out/o3.log\", linesize(90) translator(tmcl2log)"

((fails == 0)) || { cat res1.txt; cat gui.err script.log alerts.txt 2>/dev/null; }
finish
