# Recent datasets and the Results title: 25 datasets used at the keyboard
# leave the newest 20 in File > Open Recent, newest first; the preference
# file keeps them under "Recent_Files" "0" to "19" in double quotes; after a
# restart with one deleted the other 19 come back in the same order. Using
# an entry again moves it to the top, a name differing in letter case is the
# same entry, a use inside a do-file reaches the top once the do-file ended.
# The title names the dataset and drops it after clear and one more
# command. A stored path that cannot be one argument is refused with an
# alert; one holding a double quote is typed in compound quotes.
. "$(dirname "$0")/shell_lib.inc"

{
  echo 'set obs 2'
  echo 'gen x = _n'
  echo 'forvalues i = 1/25 {'
  echo '  save f`i'"'"', replace'
  echo '}'
  echo 'save `"q"x.dta"'"'"''
} >"$out/mk.do"
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out "$px" -q <mk.do >/dev/null) || fail "talvo-px made no datasets"
printf 'use f3\ndisplay "in do"\n' >"$out/inner.do"

# Expected entries, newest first, from a list of uses.
entries() {
  local -a seen=()
  local f s keep
  for f in "$@"; do
    keep=("$f")
    for s in "${seen[@]}"; do [[ ${s,,} == "${f,,}" ]] || keep+=("$s"); done
    seen=("${keep[@]:0:20}")
  done
  printf '%s\n' "${seen[@]}"
}
menu_titles() { grep -v -e '^---' -e '^Clear Menu' "$out/$1" | cut -f1; }

{
  for i in $(seq 1 25); do echo "use f$i, clear"; done
  echo '@dump menu recent m1.txt'
  echo '@dump windows w1.txt'
  echo 'use f10, clear'
  echo '@dump menu recent m2.txt'
  echo 'wmenu add_recentfiles F11.DTA'
  echo '@dump menu recent m3.txt'
  echo 'do inner.do'
  echo '@dump menu recent m4.txt'
  echo 'clear'
  echo 'display 1'
  echo '@dump windows w2.txt'
} >"$out/s.txt"
run_gui o1.txt || fail "first run failed: $(cat "$out/o1.txt.err")"

uses=()
for i in $(seq 1 25); do uses+=("$out/f$i.dta"); done
[[ $(menu_titles m1.txt) == "$(entries "${uses[@]}")" ]] || fail "menu after 25 uses: $(cat "$out/m1.txt")"
[[ $(menu_titles m1.txt | wc -l) == 20 ]] || fail "not 20 entries"
grep -q "^Results - $out/f25.dta"$'\t' "$out/w1.txt" || fail "title after use: $(cat "$out/w1.txt")"
uses+=("$out/f10.dta")
[[ $(menu_titles m2.txt) == "$(entries "${uses[@]}")" ]] || fail "used again: $(cat "$out/m2.txt")"
uses+=("$out/F11.DTA")
[[ $(menu_titles m3.txt) == "$(entries "${uses[@]}")" ]] || fail "letter case: $(cat "$out/m3.txt")"
uses+=("$out/f3.dta")
[[ $(menu_titles m4.txt) == "$(entries "${uses[@]}")" ]] || fail "after the do-file: $(cat "$out/m4.txt")"
grep -q $'^Results\t' "$out/w2.txt" || fail "title after clear: $(cat "$out/w2.txt")"

# The preference file after exit: F11.DTA does not exist and is dropped.
prefs="$out/.config/Talvo 10 Preferences/Default Preferences"
k=0
while read -r f; do
  [[ -e $f ]] || continue
  expect_file_line() { grep -qxF -- "$2" "$1" || fail "preference file lacks: $2"; }
  expect_file_line "$prefs" "Recent_Files $k \"$f\""
  k=$((k + 1))
done < <(entries "${uses[@]}")
[[ $k == 19 ]] || fail "$k entries saved"
grep -q '^Recent_Files 19 .' "$prefs" && fail "key 19 not empty"

# Restart with one file deleted: the others in the same order.
rm "$out/f20.dta"
printf '@dump menu recent m5.txt\n@menuitem recent %s\ndisplay 2\n@menu File/Open Recent/%s\ndisplay 3\n@dump results r5.txt\n' "$out/f3.dta" "$out/f24.dta" >"$out/s.txt"
run_gui o2.txt || fail "second run failed"
want=$(entries "${uses[@]}" | while read -r f; do [[ -e $f ]] && echo "$f"; done)
[[ $(menu_titles m5.txt) == "$want" ]] || fail "after restart: $(cat "$out/m5.txt")"
expect r5.txt ". use \"$out/f3.dta\""
# The list is the File menu's Open Recent submenu.
expect r5.txt ". use \"$out/f24.dta\""

# Paths that cannot be typed as they are: a quote is typed in compound
# quotes; a line end is refused with an alert.
cat >"$prefs" <<P
Recent_Files 0 "$out/q"x.dta"
Recent_Files 1 "$out/f1.dta"
P
printf '@dump menu recent m6.txt\n@menuitem recent %s\ndisplay c(filename)\n@dump results r6.txt\n' "$out/q\"x.dta" >"$out/s.txt"
run_gui o3.txt || fail "third run failed"
expect r6.txt ". use \`\"$out/q\"x.dta\"'"
expect r6.txt "$out/q\"x.dta"

# Byte 255 ends a typed line early: such an entry alerts and types nothing.
bad=$'b\xffd.dta'
: >"$out/$bad"
printf 'Recent_Files 0 "%s"\n' "$out/$bad" >"$prefs"
printf '@menuitem recent %s\ndisplay 3\n@dump results r7.txt\n' "$out/$bad" >"$out/s.txt"
run_gui o4.txt || fail "fourth run failed"
grep -q 'Unable to open file!' "$out/alerts.txt" || fail "no alert for byte 255"
grep -q '^\. use' "$out/r7.txt" && fail "a use was typed for byte 255"
finish
