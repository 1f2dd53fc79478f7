#!/usr/bin/env bash
# cd and pwd where the home directory and the length of the path matter:
# cd alone, "~" with and without HOME, a 100-character directory wrapped at
# the line width, and a working directory too long to be reported.
# usage: workdir.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir
# The line after the echo of a command.
after() { grep -A1 -xF ". $1" "$work/out" | sed -n 2p; }

HOME=/root run 'cd'
check "cd alone goes to HOME" "[[ \$(after 'cd') == /root ]]"

mkdir "$work/sub"
HOME=$work run 'cd ~/sub' 'pwd'
check "~/ expands to HOME" "[[ \$(after 'cd ~/sub') == '$work/sub' && \$(after 'pwd') == '$work/sub' ]]"

(unset HOME; run 'cd' 'cd ~')
check "cd alone without HOME" "grep -A2 -xF '. cd' out | sed -n 2,3p | diff -q - <(printf 'unable to change to ~\nr(170);\n') >/dev/null"
check "cd ~ without HOME" "grep -A2 -xF '. cd ~' out | sed -n 2,3p | diff -q - <(printf 'unable to change to ~\nr(170);\n') >/dev/null"

# A directory whose absolute path has exactly 100 characters, reached in
# two steps so that the echo of each command stays on one line.
part=$(printf 'p%.0s' $(seq 1 40))
name=$(printf 'd%.0s' $(seq 1 $((100 - ${#work} - 1 - ${#part} - 1))))
long=$work/$part/$name
mkdir -p "$long"
check "fixture path has 100 characters" "[[ ${#long} -eq 100 ]]"
run "cd $part" "cd $name" 'pwd'
want=$(printf '%s\n> %s' "${long:0:79}" "${long:79}")
for c in "cd $name" pwd; do
  got=$(grep -A2 -xF ". $c" out | sed -n 2,3p)
  check "$c wraps at 79 characters" "[[ \"\$got\" == \"\$want\" ]]"
done

# A working directory longer than the system's path limit: cd still
# changes but cannot read it back, and pwd cannot report it.
comp=$(printf 'c%.0s' $(seq 1 200))
deep=()
( cd "$work" && for i in $(seq 1 21); do mkdir "$comp" && cd "$comp" || exit 1; done ) 2>/dev/null
for i in $(seq 1 21); do deep+=("cd $comp"); done
run "${deep[@]}" 'pwd'
check "deep cd reports 9001" "grep -c -x 'Unix refuses to provide that information' out | grep -qx 2"
check "deep pwd gives 9001" "[[ \$(grep -A2 -xF '. pwd' out | sed -n 2,3p | tr '\n' '|') == 'Unix refuses to provide that information|r(9001);|' ]]"
check "deep cd reached the last level" "[[ \$(grep -c -x 'r(9001);' out) -eq 2 && \$(grep -c 'unable to change' out) -eq 0 ]]"

report
