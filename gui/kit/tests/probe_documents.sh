# Documents through the layer: the encoding a file was read in is the one
# it is saved in, byte for byte; typing undoes as one step until coalescing
# breaks, groups undo together, and the change count follows; saves replace
# the file through a temporary one (a second link keeps the old text, the
# mode is kept); recent documents; word and paragraph ranges; find actions;
# failures with their reasons.
. "$(dirname "$0")/probe_lib.inc"
printf 'caf\xe9 \xfc\n' >"$out/latin.do"
printf 'caf\xc3\xa9\n' >"$out/utf8.do"
printf 'a\r\nb\r\n' >"$out/crlf.do"
printf 'gen x_1 = 2\nlist\n' >"$out/words.do"
printf 'x\n' >"$out/euro.do"; printf '\xe9\n' >"$out/euro.do"
printf 'keep\n' >"$out/linked.do"
ln "$out/linked.do" "$out/other-link"
chmod 640 "$out/linked.do"
# Files whose bytes an editor easily changes: each saved unedited stays
# byte for byte.
odd=(cr:'a\rb\n' mixed:'a\r\nb\nc\xa0d\te\n' bom:'\xef\xbb\xbfbom\n' nul:'x\x00y\n'
     seps:'u\xe2\x80\xa8v\xe2\x80\xa9w\n' private:'x\xee\x80\x80y\r\n' latin-cr:'\xe9\r\xfc\x00')
for o in "${odd[@]}"; do printf "${o#*:}" >"$out/odd-${o%%:*}.do"; cp "$out/odd-${o%%:*}.do" "$out/odd-${o%%:*}.orig"; done
ro=$out/ro
if [[ $(id -u) == 0 ]]; then : >"$ro"; else mkdir "$ro" && chmod 555 "$ro"; fi
run_probe <<S
@defaults defaults.txt
@doc open latin.do
@doc save
@doc type ü
@doc save
@doc open utf8.do
@doc type ü
@doc save
@doc open crlf.do
@doc type c
@doc save
@doc open words.do
@doc type ab
@doc type cd
@doc undo
@doc text
@doc type ab
@doc break
@doc type cd
@doc undo
@doc undo
@doc undo
@doc redo
@doc undo
@doc find 4  |__
@doc text
@doc undo
@doc text
@doc range 5 0 word
@doc range 8 0 word
@doc range 13 0 paragraph
@doc range 2 12 paragraph
@doc select 0 0
@doc find 2 list
@doc find 3 gen
@doc select 4 3
@doc find 7
@doc find 2
@doc find 2 nowhere
@doc view
@font Monaco 12
@doc open euro.do
@doc type €
@doc save
@doc open linked.do
@doc type !
@doc saveto copy.do
@doc save
@doc type ?
@doc revert
@doc type z
@doc saveas $ro/x.do
@doc saveas /dev/full
@doc new
@doc save
@doc new
@doc saveas fresh.do
@doc open missing.do
@doc open latin.do
@doc recent
S
# Latin-1 saved unedited stays byte for byte; typed ü is written as FC.
printf 'caf\xe9 \xfc\n\xfc' | cmp - "$out/latin.do" || fail "latin-1 saved"
printf 'caf\xc3\xa9\n\xc3\xbc' | cmp - "$out/utf8.do" || fail "utf-8 saved"
printf 'a\r\nb\r\nc' | cmp - "$out/crlf.do" || fail "CR LF line ends"
[[ $(grep -c '^encoding latin-1$' "$out/probe.log") == 2 ]] || fail "latin-1 kept"
# Typing coalesces into one step; a break makes two; undo reaches the file's
# text at change count 0; redo and a replace-all group.
[[ $(sed -n '/^doc .* words.do$/p' "$out/probe.log" | tr '\n' '|') == \
   "doc 0 words.do|doc 1 words.do|doc 1 words.do|doc 0 words.do|doc 1 words.do|doc 2 words.do|doc 1 words.do|doc 0 words.do|doc 0 words.do|doc 1 words.do|doc 0 words.do|doc 0 words.do|" ]] ||
  fail "change counts: $(sed -n '/^doc .* words.do$/p' "$out/probe.log" | tr '\n' '|')"
expect probe.log "undo: nothing"
texts=$(awk '/^text /{t=$0; getline n; print t "\\n" n}' "$out/probe.log" | tr '\n' '|')
[[ $texts == 'text gen x_1 = 2\nlist|text gen__x_1__=__2\nlist|text gen x_1 = 2\nlist|' ]] || fail "texts: $texts"
# Ranges: a word of letters, digits and "_"; another character alone; lines
# with their terminator.
[[ $(grep '^range' "$out/probe.log" | tr '\n' '|') == "range 4 3|range 8 1|range 12 5|range 0 17|" ]] ||
  fail "ranges: $(grep '^range' "$out/probe.log" | tr '\n' '|')"
# Find next, previous (wrapping), the selection as the find string.
[[ $(grep '^find [237]' "$out/probe.log" | tr '\n' '|') == "find 2 yes 12 4|find 3 yes 0 3|find 7 yes 4 3|find 2 yes 4 3|find 2 no 4 3|" ]] ||
  fail "find: $(grep '^find [237]' "$out/probe.log" | tr '\n' '|')"
# One tab interval of four blanks of the font; no wrapping.
cw=$(sed -n 's/^font .* \([0-9.]*\) [0-9.]*$/\1/p' "$out/probe.log")
tab=$(sed -n 's/^view tab \([0-9.]*\) wraps no$/\1/p' "$out/probe.log")
[[ -n $tab && -n $cw ]] && awk -v t="$tab" -v c="$cw" 'BEGIN { exit !(t > 0 && (t - 4 * c) ^ 2 < 0.01) }' ||
  fail "tab interval $tab for a character of $cw"
# A Latin-1 text given a character Latin-1 lacks is saved as UTF-8, not lost.
printf '\xc3\xa9\n\xe2\x82\xac' | cmp - "$out/euro.do" || fail "a euro sign in a latin-1 document"
expect probe.log "encoding utf-8"
# Save to leaves the document edited under its name; save replaces the file
# by a renamed temporary one (the other link keeps the old text) with its
# mode; revert reads the file back.
printf 'keep\n!' | cmp - "$out/copy.do" || fail "save to"
printf 'keep\n!' | cmp - "$out/linked.do" || fail "save"
printf 'keep\n' | cmp - "$out/other-link" || fail "a save wrote in place"
[[ $(stat -c %a "$out/linked.do") == 640 ]] || fail "mode after save: $(stat -c %a "$out/linked.do")"
[[ $(sed -n '/^doc .* linked.do$/p' "$out/probe.log" | tr '\n' '|') == "doc 0 linked.do|doc 1 linked.do|doc 1 linked.do|doc 0 linked.do|doc 1 linked.do|doc 0 linked.do|doc 1 linked.do|" ]] ||
  fail "linked.do counts: $(sed -n '/^doc .* linked.do$/p' "$out/probe.log" | tr '\n' '|')"
grep -q "^failed saveas: open: " "$out/probe.log" || fail "save into a folder that cannot be written"
grep -q "^failed saveas: write: " "$out/probe.log" || fail "save onto a full device"
expect probe.log "doc 0 Untitled"
grep -q '^failed save: ' "$out/probe.log" || fail "save of an untitled document"
expect probe.log "doc 0 fresh.do"
[[ -f $out/fresh.do ]] || fail "save as of a new document"
grep -q '^failed missing.do: open: ' "$out/probe.log" || fail "a missing file"
ls "$out" | grep -E '\.do\.[A-Za-z0-9]{6}$' && fail "a temporary file was left"
# Recent documents: newest first, each once, kept in the user defaults from
# one run to the next.
recent="latin.do fresh.do linked.do euro.do words.do crlf.do utf8.do "
[[ $(sed -n 's|^recent '"$out"'/||p' "$out/probe.log" | tr '\n' ' ') == "$recent" ]] ||
  fail "recent: $(grep '^recent' "$out/probe.log" | tr '\n' ' ')"
grep -qx "NSRecentDocuments1	$out/latin.do" "$out/defaults.txt" || fail "recent documents in the user defaults"
rm "$out/probe.log"
run_probe <<S
@defaults defaults.txt
@doc recent
S
[[ $(sed -n 's|^recent '"$out"'/||p' "$out/probe.log" | tr '\n' ' ') == "$recent" ]] ||
  fail "recent in the next run: $(grep '^recent' "$out/probe.log" | tr '\n' ' ')"
# Deletions coalesce as typing does, each run one undo step.
printf 'keep\n' >"$out/del.do"
rm "$out/probe.log"
run_probe <<S
@doc open del.do
@doc type abc
@key Backspace
@key Backspace
@doc text
@doc undo
@doc text
@doc undo
@doc text
S
[[ $(tr '\n' '|' <"$out/probe.log") == "doc 0 del.do|doc 1 del.do|text keep|a|doc 1 del.do|text keep|abc|doc 0 del.do|text keep||" ]] ||
  fail "deleting: $(tr '\n' '|' <"$out/probe.log")"
run_probe <<S
$(for o in "${odd[@]}"; do printf '@doc open odd-%s.do\n@doc save\n' "${o%%:*}"; done)
S
for o in "${odd[@]}"; do cmp "$out/odd-${o%%:*}.orig" "$out/odd-${o%%:*}.do" || fail "${o%%:*} saved unedited"; done
finish
