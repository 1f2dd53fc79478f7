#!/usr/bin/env bash
# A link that another user planted in a sticky folder anyone may write
# (/tmp) is never followed by a replacing writer: outsheet, outfile, log,
# file, copy and save refuse the name (603) and the file the link names is
# left as it was; a link of the user's own there is followed as anywhere;
# a folder, or a link to one, is refused before anything is written.
# usage: replacing_writers_planted.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir
[[ $(id -u) -eq 0 ]] || { echo "skipped: needs the superuser to plant a link as another user"; exit 77; }
command -v setpriv >/dev/null || { echo "skipped: setpriv not installed"; exit 77; }
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
chmod 0711 "$work"
mkdir -m 1777 shared home
printf 'precious\n' >precious.txt
# rc_of NAME: the return code the session printed for the command NAME.
rc_of() { sed -n "s/^rc $1 //p" out; }
writers=(
  'outsheet|using shared/%s.csv, replace'
  'outfile|using shared/%s.raw, replace'
  'log|using shared/%s.log, replace text'
  'file|open h using shared/%s.txt, write replace'
  'copy|precious.txt shared/%s.txt, replace'
  'save|shared/%s.dta, replace'
)
session() {
  local w name args
  {
    echo 'set obs 2'
    echo 'generate x = _n'
    for w in "${writers[@]}"; do
      IFS='|' read -r name args <<<"$w"
      args=${args//%s/$name}
      [[ $name == copy ]] && args="\"$work/precious.txt\" ${args#precious.txt }"
      echo "capture $name $args"
      echo "display \"rc $name \" _rc"
      [[ $name == log ]] && echo 'capture log close'
      [[ $name == file ]] && echo 'capture file close h'
    done
  } | HOME=$work/home "$prog" -q >out 2>err
}
# Links planted by another user (nobody) to the superuser's file.
for w in "${writers[@]}"; do
  IFS='|' read -r name args <<<"$w"
  t=$(sed -E 's/.*shared\/%s(\.[a-z]+).*/\1/' <<<"$args")
  setpriv --reuid=nobody --regid=nogroup --clear-groups ln -s "$work/precious.txt" "shared/$name$t" || fail "no link planted"
done
session
for w in "${writers[@]}"; do
  IFS='|' read -r name _ <<<"$w"
  [[ $(rc_of "$name") == 603 ]] || fail "$name through a planted link: rc $(rc_of "$name")"
done
[[ $(cat precious.txt) == precious ]] || fail "the planted links' target was written: $(head -c 60 precious.txt)"
# The user's own links there are followed.
rm -f shared/*
for w in "${writers[@]}"; do
  IFS='|' read -r name args <<<"$w"
  t=$(sed -E 's/.*shared\/%s(\.[a-z]+).*/\1/' <<<"$args")
  printf 'old\n' >"own_$name$t"
  ln -s "$work/own_$name$t" "shared/$name$t"
done
session
for w in "${writers[@]}"; do
  IFS='|' read -r name args <<<"$w"
  t=$(sed -E 's/.*shared\/%s(\.[a-z]+).*/\1/' <<<"$args")
  [[ $(rc_of "$name") == 0 ]] || fail "$name through the user's own link: rc $(rc_of "$name")"
  [[ -L shared/$name$t ]] || fail "$name: its own link was replaced"
  [[ $(cat "own_$name$t") != old ]] || fail "$name: the file its own link names kept the old text"
done
# A folder, or a link to one, is refused at once (603), before anything is
# written (a file write into it reported only at its close before).
mkdir folder
ln -s folder tofolder.csv
printf '%s\n' 'set obs 2' 'generate x = _n' \
  'capture outsheet using tofolder.csv, replace' 'display "rc outsheet " _rc' \
  'capture file open h using tofolder.csv, write replace' 'display "rc file " _rc' \
  'capture file open h using folder, write replace' 'display "rc folder " _rc' |
  HOME=$work/home "$prog" -q >out 2>err
for name in outsheet file folder; do
  [[ $(rc_of "$name") == 603 ]] || fail "$name into a folder: rc $(rc_of "$name")"
done
[[ -z $(ls -A folder) && -L tofolder.csv ]] || fail "the folder or its link changed: $(ls -A folder)"
((fails == 0)) || { cat out err; exit 1; }
echo "replacing writers and planted links: all checks passed"
