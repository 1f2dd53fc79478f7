# talvo-gui keeps its translators' settings in the preference file: a
# printer record and the PDF export settings set in one run come back in
# the next; a "gpct" scheme outside 0 to 5 or a font size of 0 in the file
# is ignored on loading (the defaults stay).
gui=$1 sysdir=$3
command -v xvfb-run >/dev/null || { echo "skipped: xvfb-run not installed"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fails=0
fail() { echo "FAIL: $*" >&2; fails=$((fails + 1)); }
unset QT_QPA_PLATFORM
run() {
  rm -f "$out/res.txt"
  (cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/$1 \
    timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") ||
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
[[ $fails == 0 ]] || { cat "$out/res.txt" >&2; exit 1; }
echo ok
