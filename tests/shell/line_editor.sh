#!/usr/bin/env bash
# The line editor on a real terminal (a tmux pane, TERM=xterm): editing keys,
# a function key, recall with PageUp, and the console's "#" lines.
# usage: line_editor.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
sysdir=$(realpath "$2")/
if ! command -v tmux >/dev/null; then
  echo "FAIL: tmux is not installed (scripts/setup.sh installs it); this test cannot run without it"
  exit 1
fi
work=$(mktemp -d)
sock=$work/tmux
cleanup() {
  [[ -S $sock ]] && tmux -S "$sock" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The whole pane, history included.
screen() { tmux -S "$sock" capture-pane -p -J -S - 2>/dev/null | sed 's/ *$//'; }
# Waits up to 10 seconds until the pane shows at least n lines matching the
# pattern (n defaults to 1).
await() {
  local want=${2:-1}
  for _ in $(seq 1 100); do
    (( $(screen | grep -c -- "$1") >= want )) && return 0
    sleep 0.1
  done
  echo "--- screen while waiting for '$1' (x$want):"; screen
  return 1
}
# Types literal text (a final ";" escaped for tmux), then the named keys.
type_() {
  local text=$1; shift
  [[ $text == *';' ]] && text="${text%;}\\;"
  [[ -n $text ]] && tmux -S "$sock" send-keys -l -- "$text"
  (( $# )) && tmux -S "$sock" send-keys "$@"
}

tmux -S "$sock" -f /dev/null new-session -d -x 100 -y 50 \
  "cd '$work' && env -u TALVOTERM TERM=xterm SYSDIR_TALVO='$sysdir' '$prog' -q; sleep 60"
if ! await '^\.$'; then
  echo "0 passed, 1 failed"
  exit 1
fi

# Two Backspaces after "abc" leave "a", and "x" is typed over the "b".
type_ abc BSpace BSpace
type_ x Enter
check "abc, two Backspaces, x runs ax" "await '^unrecognized command:  ax$'"

# F2 holds "#review;": the listing comes at once, with no Enter.
type_ '' F2
check "F2 runs #review at once" "await '^1 ax$'"
check "F2 shows #review after the prompt" "screen | grep -qx '\. #review'"

# "#review 3 1" lists entry 3 only.
for w in one two three; do
  type_ "$w" Enter
  await "^unrecognized command:  $w\$" >/dev/null
done
type_ '#review 3 1' Enter
if await '^3 one$'; then
  got=$(screen | grep -A1 -x '3 one' | tail -n 1)
  check "#review 3 1 lists nothing after entry 3" "[[ -z \"\$got\" ]]"
  check "#review 3 1 lists no other entry" "! screen | grep -qxE '2 two|1 three'"
else
  check "#review 3 1 lists entry 3" false
fi

# "#delimit" typed at the keyboard is not a console command.
type_ '#delimit ;' Enter
check "#delimit ; is an unknown # command" "await '^Unknown #command$'"

# PageUp recalls the line typed last; Enter runs it again.
type_ recallme Enter
await '^unrecognized command:  recallme$' >/dev/null
type_ zzzzzzzzzzzzzzzz PageUp
type_ '' Enter
check "PageUp recalls the previous line" "await '^unrecognized command:  recallme$' 2"
check "the recalled line is shown after the prompt" "(( \$(screen | grep -cx '\. recallme') == 2 ))"
check "nothing of the typed text is left" "! screen | grep -q 'zz'"

report
