#!/usr/bin/env bash
# zipfile with a file that is missing or cannot be read fails with the
# error's code and writes nothing: an archive it would replace stays as it
# was, a new one is not made, and no temporary file is left. The program
# runs as an unprivileged user (the superuser may read any file).
# usage: zipfile_failures.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir

as_unprivileged
run() { run_as_user "$@"; }
# No file but these in the folder (and the session's own).
only() { [[ $(ls -A | grep -c -v -x $(printf -- '-e %s ' "$@" out err home)) -eq 0 ]]; }

printf 'first\n' >a.txt
printf 'second\n' >b.txt
chmod 0644 a.txt b.txt
run 'zipfile z.zip a.txt'
check "an archive made" "grep -qx 'successfully zipped z.zip' out"
cp z.zip z.orig

run 'capture noisily zipfile z.zip a.txt missing.txt, overwrite' 'display "rc " _rc' \
    'capture noisily zipfile new.zip missing.txt' 'display "rc " _rc'
check "missing: refused with 601" "[[ \$(grep -c '^rc 601\$' out) -eq 2 ]]"
check "missing: the file named" \
  "grep -qx 'error adding missing.txt to zip file' out && grep -qx 'file missing.txt not found' out"
check "missing: no success claimed" "! grep -q successfully out"
check "missing: the archive kept" "cmp -s z.zip z.orig && [[ ! -e new.zip ]]"

chmod 0000 b.txt
run 'capture noisily zipfile z.zip a.txt b.txt, overwrite' 'display "rc " _rc' \
    'capture noisily zipfile z.zip b.txt, overwrite password(p)' 'display "rc " _rc'
check "unreadable: refused with 603" "[[ \$(grep -c '^rc 603\$' out) -eq 2 ]]"
check "unreadable: the file named" \
  "grep -qx 'error reading b.txt file' out && grep -qx 'file b.txt could not be opened' out"
check "unreadable: no success claimed" "! grep -q successfully out"
check "unreadable: the archive kept" "cmp -s z.zip z.orig"
check "no temporary left" "only a.txt b.txt z.zip z.orig"

chmod 0644 b.txt
run 'zipfile z.zip a.txt b.txt, overwrite'
check "once readable, zipped" "grep -qx 'successfully zipped z.zip' out && unzip -p z.zip b.txt | cmp -s - b.txt"
report
