# The cell entry's caret: typing replaces the selected text (all of it when
# a cell is loaded); Control-B and Control-F move the caret within the text
# and Backspace and Delete take the character before or after it; a click
# in the entry puts the caret there, a drag, a Shift click or a double click selects part of
# the text, which typing replaces. The arrow keys move the cell cursor and
# abandon what was typed; Tab and Return commit the entry as edited.
. "$(dirname "$0")/de_lib.inc"

cat >"$out/s.txt" <<S
set more off
set obs 2
gen long x = _n
gen long y = 7
gen long z = 5
gen str11 s = "hello world"
log using ed.log, text
@async
edit
@wait 1000
@cell 1 3
@type 12345
@key Left
@key Left
@dump entry e1.txt
@type 9
@key Backspace
@key Return
@cell 1 2
@type 12345
@key ctrl+b
@key ctrl+b
@dump entry e2.txt
@type 9
@key Backspace
@key Backspace
@key Return
@cell 2 2
@type 250
@entry 1
@dump entry e3.txt
@type 0
@key ctrl+f
@key ctrl+f
@key ctrl+f
@type 1
@key ctrl+e
@key Delete
@type 6
@key Return
@cell 1 4
@entry 0 to 5
@dump entry e4.txt
@type bye
@key Tab
@cell 2 4
@entry 2
@entry 7 shift
@dump entry e6.txt
@entry 8 double
@dump entry e5.txt
@type there
@key Tab
@dump grid g.txt
@answer tag=1
@close editor
@wait 300
log close
S
run_gui s.txt

# Two Left arrows from z take the cursor to x, its value loaded and selected.
expect e1.txt "caret 1 anchor 0"
expect e1.txt "1"
# 12345, caret back two, 9 typed and taken back, then the 3 before the caret.
expect e2.txt "caret 3 anchor 3"
expect e2.txt "12345"
# The click after the first character of 250: 2|50, 2050, past the end
# (three moves forward stop there), 20501; Delete at the end takes nothing.
expect e3.txt "caret 1 anchor 1"
expect e4.txt "caret 5 anchor 0"
expect e5.txt "caret 11 anchor 6"
# A Shift click extends from the caret of the click before: "llo w".
expect e6.txt "caret 7 anchor 2"
echoed ed.log >"$out/echo.txt"
printf '%s\n' preserve 'replace x = . in 1' 'replace y = 1245 in 1' 'replace y = 205016 in 2' \
  'replace s = "bye world" in 1' 'replace s = "hello there" in 2' >"$out/want.txt"
diff "$out/want.txt" "$out/echo.txt" >&2 || fail "echoed commands"
# The stored values as the grid draws them z keeps its 5 (its typed 12345
# was abandoned by the arrow key).
# (the fifth column is the first free one).
expect g.txt $'1\t.\t1245\t5\tbye world\t'
expect g.txt $'2\t2\t205016\t5\thello there\t'
finish
