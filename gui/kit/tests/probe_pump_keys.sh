# The single pass (an empty queue waits, the distant past does not, a posted
# key ends the wait) and the key codes and command names of a text view;
# @type types a character outside the Basic Multilingual Plane whole.
. "$(dirname "$0")/probe_lib.inc"
run_probe <<'S'
@window A 100 100 400 300
@textview A
@pass -1
@pass -1
@pass 10
@pass -1
@post Return
@pass 1000
@key Tab
@key Escape
@key PageDown
@key Up
@key ctrl+r
@type é
@type a𝄞b
S
mapfile -t passes < <(grep '^pass' "$out/probe.log" | tail -n 3)
read -r _ h ms <<<"${passes[0]}"
[[ $h == 0 ]] && ((ms >= 9 && ms < 500)) || fail "pass 10 on an empty queue: ${passes[0]}"
read -r _ h ms <<<"${passes[1]}"
[[ $h == 0 ]] && ((ms <= 50)) || fail "pass in the distant past: ${passes[1]}"
read -r _ h ms <<<"${passes[2]}"
[[ $h == 1 ]] && ((ms < 500)) || fail "pass with a posted key: ${passes[2]}"
for l in "key 13 insertNewline:" "key 9 insertTab:" "key 27 cancelOperation:" "key 12 scrollPageDown:" \
         "key 30 moveUp:" "key 18 -" "insert c3a9"; do
  expect probe.log "$l"
done
# U+1D11E is F0 9D 84 9E in UTF-8, one key between a and b.
[[ $(grep '^insert' "$out/probe.log" | tail -n 3 | tr '\n' ' ') == "insert 61 insert f09d849e insert 62 " ]] ||
  fail "a character past the BMP typed: $(grep '^insert' "$out/probe.log" | tail -n 3 | tr '\n' ' ')"

grep -q '^insert' <(grep -A1 'key 18' "$out/probe.log" | tail -n 1 | grep -v c3a9) && fail "ctrl+r inserted"
finish
