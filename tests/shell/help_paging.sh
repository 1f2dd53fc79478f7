#!/usr/bin/env bash
# Help at a real terminal (a tmux pane): a help file longer than the window
# stops at --more--, "b" shows it again from its first line, and "q" stops
# it as a break.
# usage: help_paging.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
sysdir=$(realpath "$2")/
if ! command -v tmux >/dev/null; then
  echo "FAIL: tmux is not installed (scripts/setup.sh installs it); this test cannot run without it"
  exit 1
fi
work=$(mktemp -d)
sock=$work/tmux.sock
cleanup() {
  [[ -S $sock ]] && tmux -S "$sock" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
screen() { tmux -S "$sock" capture-pane -p -J 2>/dev/null; }
history() { tmux -S "$sock" capture-pane -p -J -S - 2>/dev/null; }
# Waits up to 10 seconds for a line matching the pattern on the screen.
await() {
  for _ in $(seq 1 100); do
    screen | grep -q -- "$1" && return 0
    sleep 0.1
  done
  echo "--- screen while waiting for '$1':"; screen
  return 1
}
# Waits until the whole history holds n lines matching the pattern.
await_count() {
  for _ in $(seq 1 100); do
    [[ $(history | grep -c -- "$1") -ge $2 ]] && return 0
    sleep 0.1
  done
  echo "--- history while waiting for $2 of '$1':"; history
  return 1
}

for i in $(seq 1 60); do echo "line $i"; done >"$work/sixty.hlp"
tmux -S "$sock" -f /dev/null new-session -d -x 100 -y 30 \
  "cd '$work' && env HOME='$work' TERM=xterm SYSDIR_TALVO='$sysdir' '$prog' -q; sleep 60"
if await '^\. '; then
  tmux -S "$sock" send-keys 'global S_ADO "."' Enter 'chelp sixty' Enter
  check "stops at --more--" "await '^--more--' && [[ \$(history | grep -c '^line 1\$') -eq 1 ]] && ! history | grep -q '^line 60\$'"
  tmux -S "$sock" send-keys b
  check "b shows it again from the first line" "await_count '^line 1\$' 2"
  tmux -S "$sock" send-keys q
  check "q stops it" "await '^r(1);' && ! history | grep -q '^line 60\$'"
else
  check "prompt shown" false
fi
report
