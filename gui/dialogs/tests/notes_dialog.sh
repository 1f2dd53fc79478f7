# talvo-gui offscreen: the notes editor lists the dataset's notes from its
# characteristics (a dropped note as an empty row), adds a note through the
# notes command with its time stamp, edits a note in place, drops one, and
# refuses a note the command line cannot hold; note0 of 10000 shows nothing;
# without variables it is refused.
. "$(dirname "$0")/dialogs_lib.inc"

long=$(head -c 170000 /dev/zero | tr '\0' 'x')
run notes <<S
clear
set obs 1
generate x = 1
char _dta[note0] 3
char _dta[note1] first
char _dta[note3] third
@async
notes_dlg
@wait 300
@dump table notes t1.txt
@press notes add
@notes edit a TS b
@wait 200
@dump table notes t2.txt
@press notes add
@notes edit
@notes select 3
@notes edit new
@notes select 3
@notes edit new
@notes select 1
@notes edit TS
@notes edit xTS TSy TS
@press notes table/row/3
@answer Drop Note
@press notes remove
@wait 200
@dump table notes t3.txt
@press notes add
@notes edit $long
@wait 200
@press notes close
@wait 300
char list _dta[]
display "done"
S
printf '1\tfirst\n\t\n3\tthird\n' | cmp -s - "$out/t1.txt" || fail "rows at opening: $(cat -A "$out/t1.txt")"
[[ $(wc -l <"$out/t2.txt") == 4 ]] || fail "rows after adding: $(cat "$out/t2.txt")"
# The stamp: the day in 2 places, the month, the year in 5, and the time
# within a few seconds of the clock.
stamp='a [ 1-3][0-9] (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 0-9]{5} [0-2][0-9]:[0-5][0-9]:[0-6][0-9] b'
grep -Eq "^notes _dta: $stamp\$" "$out/r.txt" || fail "no echoed notes command with a time stamp"
stamped=$(grep -Eo "$stamp" "$out/r.txt" | head -1)
[[ $(grep -c '^notes _dta:' "$out/r.txt") == 1 ]] || fail "an empty or too long note ran a command"
[[ $(grep -c "^- note 3 for '_dta' modified to \"new\"\$" "$out/r.txt") == 1 ]] || fail "editing note 3 (once, not again for the same text)"
expect "notes drop _dta in 3"
# A TS at either end or next to other characters stays as typed.
expect "- note 1 for '_dta' modified to \"TS\""
expect "- note 1 for '_dta' modified to \"xTS TSy TS\""
printf '1\txTS TSy TS\n\t\n\t\n4\t%s\n' "$stamped" | cmp -s - "$out/t3.txt" || fail "rows after dropping: $(cat -A "$out/t3.txt")"
expect "  _dta[note0]:                4"
expect "  _dta[note1]:                xTS TSy TS"
grep -q $'The note is too long.\tA note may hold at most' "$out/alerts.txt" || fail "no alert for a note too long: $(cat "$out/alerts.txt")"
expect "done"

# The Variables window's Define Notes items open the editor on the selected
# variable and on the dataset.
run varwin <<'S'
clear
set obs 1
generate x = 1
generate y = 2
char y[note0] 1
char y[note1] of y
char _dta[note0] 1
char _dta[note1] of the data
@select Variables 2
@async
@click Variables 60 20 right
@choose Define Notes...
@wait 300
@dump table notes t5.txt
@press notes close
@wait 300
@async
@click Variables 60 20 right
@choose Define Notes for Data...
@wait 300
@dump table notes t6.txt
@press notes close
@wait 300
S
grep -q "of y" "$out/t5.txt" || fail "Define Notes... did not show y's notes: $(cat "$out/t5.txt" 2>/dev/null)"
grep -q "of the data" "$out/t6.txt" || fail "Define Notes for Data... did not show the dataset's notes: $(cat "$out/t6.txt" 2>/dev/null)"

run many <<'S'
clear
set obs 1
generate x = 1
char _dta[note0] 10000
char _dta[note1] first
@async
notes_dlg
@wait 300
@dump table notes t4.txt
@press notes close
@wait 300
clear
notes_dlg
S
[[ ! -s $out/t4.txt ]] || fail "rows for note0 10000: $(cat "$out/t4.txt")"
expect "no variables defined"
expect "r(111);"
finish
