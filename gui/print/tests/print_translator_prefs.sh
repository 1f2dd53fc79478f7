# talvo-gui keeps its translators' settings in the preference file: a
# printer record and the PDF export settings set in one run come back in
# the next; a "gpct" scheme outside 0 to 5 or a font size of 0 in the file
# is ignored on loading (the defaults stay). The window-to-PostScript and
# window-to-text translators have records of their own (set, query, reset,
# kept to the next run); the markup, Results and Viewer printers take
# custom colours (the log and text printers refuse them), kept too.
gui=$1 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run
unset QT_QPA_PLATFORM
run() {
  rm -f "$out/res.txt"
  (cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/$1 \
    timeout 120 "${xvfb_run[@]}" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") ||
    fail "talvo-gui exit $? on $1"
}
has() { grep -qxF -- "$1" "$out/res.txt" || fail "$2: no line $1"; }
cat >"$out/set.txt" <<'S'
translator set Graph2pdf xsize 5
translator set log2prn fontsize 12
translator set log2prn headertext "my log"
@dump results res.txt
S
cat >"$out/ask.txt" <<'S'
set more off
quietly translator query Graph2pdf
display "`r(xsize)' `r(scheme)'"
quietly translator query log2prn
display "`r(fontsize)' `r(headertext)'"
@dump results res.txt
S
run set.txt
run ask.txt
has "5.00 monochrome" "after a run"
has "12 my log" "after a run"
prefs="$out/.config/Talvo 10 Preferences/Default Preferences"
sed -i -e 's/^gpct scheme .*/gpct scheme 9/' -e 's/^trlog2prn fontsize .*/trlog2prn fontsize 0/' "$prefs"
grep -qx "gpct scheme 9" "$prefs" || fail "no gpct scheme line to change"
run ask.txt
has "5.00 monochrome" "a bad scheme"
has "11 my log" "a bad font size"
cat >"$out/set2.txt" <<'S'
set more off
translator set Results2ps lmargin 2.5
translator set Viewer2txt linesize 100
translator set Results2txt linesize 70
translator reset Results2txt
translator set tmcl2prn cust1_result_color 10 20 30
translator set Results2prn cust2_error_bold off
translator set log2prn cust1_result_color 1 2 3
translator set tmcl2prn cust1_result_color 1 2
@dump results res.txt
S
cat >"$out/ask2.txt" <<'S'
set more off
quietly translator query Results2ps
display "Results2ps `r(lmargin)'"
quietly translator query tmcl2ps
display "tmcl2ps `r(lmargin)'"
quietly translator query Viewer2txt
display "Viewer2txt `r(linesize)'"
quietly translator query Results2txt
local a `r(linesize)'
quietly translator query tmcl2txt
display "Results2txt `a' tmcl2txt `r(linesize)'"
quietly translator query tmcl2prn
display "tmcl2prn [`r(cust1_result_color)']"
quietly translator query Results2prn
display "Results2prn [`r(cust2_error_bold)'] [`r(cust1_error_bold)']"
@dump results res.txt
S
run set2.txt
grep -A1 -xF ". translator set log2prn cust1_result_color 1 2 3" "$out/res.txt" | grep -qxF '"cust1_result_color" invalid option' ||
  fail "the log printer took a custom colour"
grep -A1 -xF ". translator set tmcl2prn cust1_result_color 1 2" "$out/res.txt" | grep -q "invalid" ||
  fail "a colour of two parts was taken: $(cat "$out/res.txt")"
run ask2.txt
has "Results2ps 2.50" "the Results window's PostScript record"
grep -q "^tmcl2ps 2.50$" "$out/res.txt" && fail "setting Results2ps changed tmcl2ps"
has "Viewer2txt 100" "the Viewer's text record"
grep -q "^Results2txt \([0-9]*\) tmcl2txt \1$" "$out/res.txt" || fail "reset Results2txt: $(grep Results2txt "$out/res.txt")"
has "tmcl2prn [ 10  20  30]" "a printer's custom colour"
has "Results2prn [off] [on]" "a printer's custom bold"
[[ $fails == 0 ]] || { cat "$out/res.txt" >&2; exit 1; }
echo ok
