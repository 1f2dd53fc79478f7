# The editor's text view in talvo-gui: a double click on a brace selects the
# bracketed block, match brace and balance select through the windows'
# actions, shift left and right move whole lines (a beep when nothing moves),
# auto-indent copies the leading blanks and tabs, the placard shows the
# line, go to line clamps; colouring of comments, strings, macros, command
# words (after a prefix too) and numbers, recoloured down to a comment's close when "/*" is
# typed and back when it is deleted; an edit that shortens the text colours
# the lines on screen without reading a position past its end.
. "$(dirname "$0")/doedit_lib.inc"

printf 'f(a(b)c)\n' >"$out/b1.do"
printf '(x)\n' >"$out/b2.do"
printf '(a(b)c)\n' >"$out/b3.do"
printf '  a\n    b\n      c\n' >"$out/s1.do"
printf 'a\nb\n' >"$out/s2.do"
printf 'one\ntwo\nthree\n' >"$out/s3.do"
cat >"$out/c1.do" <<'C'
* a comment
display "a b" // note
local n = `x' + $G + 12
frobnicate 3
/* open
close */ summarize
quietly summarize x
capture regress y x
noisily display 1
by g: summarize x
C
printf 'display 1\ndisplay 2\n' >"$out/c2.do"

cat >"$out/s.txt" <<S
doedit b1
@textclick doedit:b1.do 1 double
@dump doedit doedit:b1.do b1.txt
doedit b2
@textclick doedit:b2.do 3
@action doedit:b2.do matchBraceAction:
@dump doedit doedit:b2.do b2.txt
doedit b3
@textclick doedit:b3.do 3
@action doedit:b3.do balanceAction:
@dump doedit doedit:b3.do b3a.txt
@action doedit:b3.do balanceAction:
@dump doedit doedit:b3.do b3b.txt
doedit s1
@selrange doedit:s1.do 0 20
@action doedit:s1.do shiftLeftAction:
@dump doedit doedit:s1.do s1.txt
doedit s2
@selrange doedit:s2.do 0 4
@action doedit:s2.do shiftLeftAction:
doedit s3
@selrange doedit:s3.do 0 14
@action doedit:s3.do shiftRightAction:
@dump doedit doedit:s3.do s3.txt
@answer 0
@action doedit:s3.do goToLineButtonAction:
@dump doedit doedit:s3.do g0.txt
@answer 99
@action doedit:s3.do goToLineButtonAction:
@dump doedit doedit:s3.do g99.txt
doedit ai
@type $(printf '\t')  foo
@key Return
@type bar
@dump doedit doedit:ai.do ai.txt
doedit c1
@dump doedit doedit:c1.do c1.txt
doedit c2
@textclick doedit:c2.do 0
@type /*
@dump doedit doedit:c2.do c2a.txt
@key Backspace
@key Backspace
@dump doedit doedit:c2.do c2b.txt
doedit sl
@type $(printf '\t')"x
@action doedit:sl.do shiftLeftAction:
@dump doedit doedit:sl.do sl.txt
S
run_gui o.txt -q || fail "talvo-gui exit $?"
sel() { sed -n 1p "$out/$1" | cut -f3; }
# The text lines of a dump (the class letters after the last tab dropped).
txt() { sed 1d "$out/$1" | sed 's/\t[^\t]*$//' | tr '\n' '|'; }
[[ $(sel b1.txt) == "1 7" ]] || fail "double click on ( selected $(sel b1.txt)"
[[ $(sed -n 1p "$out/b1.txt" | cut -f4) == "Line:      1" ]] || fail "placard: $(sed -n 1p "$out/b1.txt" | cut -f4)"
[[ $(sel b2.txt) == "0 1" ]] || fail "match brace after (x) selected $(sel b2.txt)"
[[ $(sel b3a.txt) == "2 3" ]] || fail "balance selected $(sel b3a.txt)"
[[ $(sel b3b.txt) == "0 7" ]] || fail "balance again selected $(sel b3b.txt)"
[[ $(txt s1.txt) == "a|b|    c|" ]] || fail "shift left: $(txt s1.txt)"
[[ $(grep -c '^beep' "$out/script.log") -eq 1 ]] || fail "no single beep for shifting unindented lines"
[[ $(txt sl.txt) == '"x|' ]] || fail "shift left of a tab: $(txt sl.txt)"
# The lines on screen coloured from the layout of the text as changed.
grep -m1 'QTextCursor' "$out/o.txt.err" >&2 && fail "a position out of the text while colouring"
[[ $(txt s3.txt) == $'\tone|\ttwo|\tthree|' ]] || fail "shift right: $(txt s3.txt)"
[[ $(sel s3.txt) == "0 17" ]] || fail "shift right left the selection at $(sel s3.txt)"
[[ $(sel g0.txt) == "0 0" ]] || fail "go to line 0: $(sel g0.txt)"
[[ $(sel g99.txt) == "17 0" ]] || fail "go to line 99: $(sel g99.txt)"
[[ $(txt ai.txt) == $'\t  foo|\t  bar|' ]] || fail "auto-indent: $(txt ai.txt | od -c | head -2)"
cat >"$out/c1.want" <<'W'
* a comment	ccccccccccc
display "a b" // note	kkkkkkk.sssss.ccccccc
local n = `x' + $G + 12	kkkkk.....mmm...mm...nn
frobnicate 3	...........n
/* open	ccccccc
close */ summarize	cccccccc.kkkkkkkkk
quietly summarize x	kkkkkkk.kkkkkkkkk..
capture regress y x	kkkkkkk.kkkkkkk....
noisily display 1	kkkkkkk.kkkkkkk.n
by g: summarize x	kk....kkkkkkkkk..
W
sed 1d "$out/c1.txt" | diff "$out/c1.want" - >&2 || fail "colours of c1.do"
printf '/*display 1\tccccccccccc\ndisplay 2\tccccccccc\n' | diff - <(sed 1d "$out/c2a.txt") >&2 || fail "typing /* did not colour the lines below"
printf 'display 1\tkkkkkkk.n\ndisplay 2\tkkkkkkk.n\n' | diff - <(sed 1d "$out/c2b.txt") >&2 || fail "deleting /* did not restore the colours"
finish
