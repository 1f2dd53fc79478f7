#!/usr/bin/env bash
# Terminal control sequences go to a terminal only: with the keyboard a
# terminal (here /dev/null, a character device) and the output a file, the
# output holds no escape byte and line editing is off; on a pseudo-terminal
# the keypad switch of the terminal type (from tput) is still sent.
# usage: terminal_controls.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
export SYSDIR_TALVO=$(realpath "$2")/
lib=$(cd "$(dirname "$0")/lib" && pwd)
enter_home_workdir
keypad=$(tput -T xterm smkx 2>/dev/null)
if [[ -z $keypad ]]; then
  echo "FAIL: no keypad string for xterm in the terminal database (ncurses-base); this test cannot run without it"
  exit 1
fi
printf 'display "plain"\n' >job.do

TERM=xterm "$prog" -q job.do </dev/null >out 2>err; st=$?
check "to a file: status 0" "[[ $st -eq 0 ]]"
check "to a file: the output" "grep -qx 'plain' out"
check "to a file: no escape byte" "! grep -q \$'\\033' out"
TERM=xterm "$prog" job.do </dev/null >notes 2>&1
check "to a file: editing disabled" "grep -qx '      3.  Command line editing disabled' notes"

# On a pseudo-terminal the keypad string comes before the first prompt.
python3 - "$prog" "$keypad" "$lib" >pty.out 2>&1 <<'PY'
import os, sys
sys.path.insert(0, sys.argv[3])
import pty_session
pid, fd = pty_session.start(sys.argv[1], "xterm")
text = pty_session.waitfor(fd, ". ", 10.0)
os.write(fd, b"exit, clear\n")
os.waitpid(pid, 0)
print("ok" if text is not None and text.startswith(sys.argv[2]) else "FAIL %r" % text)
PY
check "on a terminal: the keypad string sent" "grep -qx ok pty.out || { cat pty.out; false; }"
report
