#!/usr/bin/env bash
# Writers and removers never act through a planted link: zipfile and
# outsheet do not write through a link to nothing (without their replace
# option the name counts as taken; with it the link itself is replaced), and
# ado uninstall does not delete a file outside the package folder through a
# linked folder inside it, while it still deletes the package's own files.
# usage: writer_paths.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir

printf 'data\n' >a.txt
mkdir victim
ln -s victim/z.zip z.zip
ln -s victim/o.csv o.csv
run 'zipfile z.zip a.txt' 'set obs 2' 'generate x = _n' 'outsheet x using o.csv'
check "zipfile: the link counts as a name" "grep -qx \"can't overwrite existing file without specifying overwrite option\" out"
check "outsheet: the link counts as a name" "grep -qx 'file o.csv already exists' out"
check "nothing written through the links" "[[ -z \$(ls -A victim) ]]"
run 'zipfile z.zip a.txt, overwrite' 'set obs 2' 'generate x = _n' 'outsheet x using o.csv, replace'
check "zipfile: reported done" "grep -qx 'successfully zipped z.zip' out"
check "replace puts files in place of the links" "[[ -f z.zip && ! -L z.zip && -f o.csv && ! -L o.csv ]]"
check "still nothing written through the links" "[[ -z \$(ls -A victim) ]]"
check "the archive holds the file" "unzip -p z.zip a.txt | diff - a.txt"

# ado uninstall with the package folder's letter folder "m" a link to a
# folder outside it.
P=$work/plus
mkdir -p "$P/n" elsewhere
printf 'keep\n' >elsewhere/gone.ado
ln -s "$work/elsewhere" "$P/m"
printf 'x\n' >"$P/n/own.ado"
printf '* 00000001\n\nS x\nN t.pkg\nD 1 Jan 2020\nU 1\nf m/gone.ado\nf n/own.ado\ne\n' >"$P/talvo.trk"
run "net set ado $P" "sysdir set PLUS $P" "ado uninstall t"
check "uninstalled" "grep -qx '(package uninstalled)' out"
check "the file outside the package folder stays" "[[ \$(cat elsewhere/gone.ado) == keep ]]"
check "the package's own file is removed" "[[ ! -e $P/n/own.ado ]]"
report
