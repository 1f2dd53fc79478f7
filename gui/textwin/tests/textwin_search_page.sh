# talvo-gui offscreen: the heading of a Viewer's search page: a rule, the
# words searched with the manual's entry at the right, a rule, one blank
# line, then the keywords (no wrapped "> " line after the full-width rule).
gui=$1 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
export TALVO_GUI_OUT=$out QT_QPA_PLATFORM=offscreen
printf 'view search regression\n@idle\n@dump viewer viewer:#1 v.txt\n' >"$out/s.txt"
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt timeout 60 "$gui" -q </dev/null \
  >"$out/gui.txt" 2>"$out/gui.err") || fail "talvo-gui exit $?"
rule=$(printf '%*s' 79 '' | tr ' ' -)
heading=$(printf '%-58s%s' 'search for regression' '(manual:  [R] search)')
printf '%s\n' "$rule" "$heading" "$rule" "" "        Keywords:  regression" >"$out/want.txt"
head -n 5 "$out/v.txt" | sed 's/ *$//' | diff "$out/want.txt" - >&2 || fail "the search page's heading"
finish
