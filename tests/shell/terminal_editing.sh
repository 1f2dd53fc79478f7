#!/usr/bin/env bash
# The program on a real terminal (a tmux pane): the start-up note on line
# editing follows TERM and TALVOTERM, and a change of the window size is in
# force for the next command's output.
# usage: terminal_editing.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
sysdir=$(realpath "$2")/
if ! command -v tmux >/dev/null; then
  echo "FAIL: tmux is not installed (scripts/setup.sh installs it); this test cannot run without it"
  exit 1
fi
work=$(mktemp -d)
n=0 sock=
cleanup() {
  for s in "$work"/tmux.*; do [[ -S $s ]] && tmux -S "$s" kill-server 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
screen() { tmux -S "$sock" capture-pane -p -J 2>/dev/null; }
# Waits up to 10 seconds for a line matching the pattern on the screen.
await() {
  for _ in $(seq 1 100); do
    screen | grep -q -- "$1" && return 0
    sleep 0.1
  done
  echo "--- screen while waiting for '$1':"; screen
  return 1
}
# Starts the program in a fresh 100x40 pane (its own server) with the
# given env arguments.
start() {
  [[ -n $sock ]] && tmux -S "$sock" kill-server 2>/dev/null
  n=$((n + 1)) sock=$work/tmux.$n
  tmux -S "$sock" -f /dev/null new-session -d -x 100 -y 40 \
    "cd '$work' && env $* SYSDIR_TALVO='$sysdir' '$prog' $TALVO_ARGS; sleep 60"
}

TALVO_ARGS=
for case in "enabled|-u TALVOTERM TERM=xterm" \
            "disabled|-u TALVOTERM -u TERM" \
            "disabled|TERM=xterm TALVOTERM=dumb"; do
  want=${case%%|*} envs=${case#*|}
  start "$envs"
  if await '^\. '; then
    check "$envs: editing $want" "screen | grep -qx '      3.  Command line editing $want'"
    check "$envs: not batch mode" "! screen | grep -q 'batch mode'"
  else
    check "$envs: prompt shown" false
  fi
done

# After the window shrinks to 60 columns, output wraps at 59.
mkdir "$work/$(printf 'e%.0s' $(seq 1 60))"
TALVO_ARGS=-q
start "-u TALVOTERM TERM=xterm"
if await '^\. '; then
  tmux -S "$sock" resize-window -x 60 -y 30
  sleep 0.3
  tmux -S "$sock" send-keys "cd $(printf 'e%.0s' $(seq 1 60))" Enter
  if await '^> e'; then
    path="$work/$(printf 'e%.0s' $(seq 1 60))"
    want="${path:0:59}|> ${path:59}|"
    got=$(screen | grep -A1 -x -- "${path:0:59}" | tr '\n' '|')
    check "output wraps at the new width" "[[ \"\$got\" == \"\$want\" ]]"
  else
    check "command after resize ran" false
  fi
else
  check "prompt shown before resize" false
fi

report
