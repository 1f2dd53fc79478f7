# A large dataset in the editor: the grid formats only the cells it shows
# (at most two screens' worth between dumps), Control-End reaches the last
# observation and variable, and a value typed into the last observation is
# echoed with its number; a drag held below the grid scrolls on its own.
. "$(dirname "$0")/de_lib.inc"

n=1000000
cat >"$out/s.txt" <<S
set more off
set memory 300m
set obs $n
forvalues k = 1/10 {
gen double x\`k' = _n * \`k'
}
log using ed.log, text
@async
browse
@wait 1500
@dump grid l0.txt
@key ctrl+End
@wait 300
@dump grid l1.txt
@key PageUp
@wait 300
@dump grid l2.txt
@key ctrl+Home
@cell 1 1 hold 14 1
@wait 1000
@cell up
@dump grid l3.txt
@close editor
@wait 300
@async
edit
@wait 1500
@key ctrl+End
@key Home
@type 4
@key Tab
@answer tag=1
@close editor
@wait 300
log close
S
run_gui s.txt
# Rows, columns and the count; the cells formatted since the last dump.
for f in l0 l1 l2; do
  read -r _ top _ left _ cx cy _ rows _ cols _ count <"$out/$f.txt"
  fetched=$(sed -n 's/^fetched //p' "$out/$f.txt")
  ((count == n)) || fail "$f: count $count"
  ((fetched <= 2 * (rows + 1) * (cols + 1))) || fail "$f: fetched $fetched of rows $rows cols $cols"
done
read -r _ top _ left _ <"$out/l1.txt"
((top == n && left == 10)) || fail "Control-End: $(head -1 "$out/l1.txt")"
sed -n 3p "$out/l1.txt" | grep -q "^$n"$'\t'"$((n * 10))"$'\t'"*\$" || fail "last row: $(sed -n 3p "$out/l1.txt")"
((fetched_total = $(sed -n 's/^fetched //p' "$out/l1.txt") + $(sed -n 's/^fetched //p' "$out/l2.txt"))) 
((fetched_total > 0)) || fail "nothing drawn"
expect ed.log "- replace x1 = 4 in $n"
# Held below the grid, the drag scrolls down a row every 0.1 s.
read -r _ top _ <"$out/l3.txt"
((top >= 3)) || fail "auto-scroll: $(head -1 "$out/l3.txt")"
finish
