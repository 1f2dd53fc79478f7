#!/usr/bin/env bash
# save, replace keeps what protects the file it replaces: a file the user may
# not write is refused with 608 and left as it was; the new file gets the
# old one's permissions; a symbolic link stays a link and the file it names
# receives the data, with no temporary file left beside either. The program
# runs as an unprivileged user (the superuser may write any file).
# usage: dta_save_protect.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir

as_unprivileged
run() { run_as_user "$@"; }
# No file other than the expected ones in a folder.
only() {  # folder, names...
  local dir=$1; shift
  [[ $(ls -A "$dir" | grep -c -v -x $(printf -- '-e %s ' "$@" out err home)) -eq 0 ]]
}
umask 022

run 'set obs 3' 'generate x = _n' 'save k'
check "first save" "grep -qxF 'file k.dta saved' out"

# A read-only file.
chmod 0444 k.dta
cp k.dta k.orig
run 'use k' 'replace x = 10' 'save k, replace'
check "read-only refused with 608" \
  "grep -A1 -xF 'file k.dta is read-only; cannot be modified or erased' out | grep -qxF 'r(608);'"
check "read-only file unchanged" "cmp -s k.dta k.orig"
check "read-only: no temporary left" "only . k.dta k.orig"
rm -f k.orig

# The permissions of the file replaced are kept.
for mode in 600 640 604 664; do
  chmod "$mode" k.dta
  run 'use k' "replace x = $mode" 'save k, replace'
  check "mode $mode: saved" "grep -qxF 'file k.dta saved' out"
  check "mode $mode kept" "[[ \$(stat -c %a k.dta) == $mode ]]"
done
run 'use k' 'assert x == 664'
check "last save holds its data" "! grep -q '^r(' out"

# Symbolic links, absolute and relative to the folder of the link.
mkdir -m 0777 data sub
run 'set obs 2' 'generate x = 1' 'save data/real'
ln -s "$work/data/real.dta" abs.dta
ln -s ../data/real.dta sub/rel.dta
chmod 0640 data/real.dta
run 'use abs' 'replace x = 2' 'save abs, replace' \
    'use sub/rel' 'assert x == 2' 'replace x = 3' 'save sub/rel, replace' \
    'use data/real' 'assert x == 3'
check "links: saved" "[[ \$(grep -c 'saved\$' out) -eq 2 ]] && ! grep -q '^r(' out"
check "links stay links" "[[ -L abs.dta && -L sub/rel.dta && \$(readlink sub/rel.dta) == ../data/real.dta ]]"
check "link target keeps its mode" "[[ \$(stat -c %a data/real.dta) == 640 ]]"
check "links: no temporary left" "only . k.dta abs.dta data sub && only data real.dta && only sub rel.dta"

# A link to a read-only file is refused like the file.
chmod 0444 data/real.dta
run 'use abs' 'save abs, replace'
check "link to a read-only file refused" "grep -qxF 'r(608);' out && [[ -L abs.dta ]]"
report
