#!/usr/bin/env bash
# Writers and removers never act through a planted link: zipfile and
# outsheet do not write through a link to nothing (without their replace
# option the name counts as taken; with it the link itself is replaced);
# unzipfile and net install do not write through a folder link planted in
# the folder they fill (691 and 641, at the first such file), and ado
# uninstall does not delete a file outside the package folder through a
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

# unzipfile: an entry inside a planted folder link, and a folder entry that
# is one, stop the extraction there; the entries before are extracted.
mkdir -p x outside
ln -s ../outside x/planted
/usr/bin/python3 - <<"EOF"
import zipfile
with zipfile.ZipFile("planted.zip", "w") as z:
    z.writestr("ok.txt", "fine")
    z.writestr("sub/deep/ok2.txt", "fine too")
    z.writestr("planted/evil.txt", "bad")
with zipfile.ZipFile("planted2.zip", "w") as z:
    z.writestr("planted/", "")
    z.writestr("planted/inner/evil.txt", "bad")
EOF
(cd x && run "capture noisily unzipfile ../planted.zip" 'display "rc " _rc' \
   "capture noisily unzipfile ../planted2.zip, overwrite" 'display "rc " _rc')
check "unzipfile: refused with 691" "[[ \$(grep -c '^rc 691\$' out) -eq 2 ]]"
check "unzipfile: the link named" "grep -qx '    entry planted/evil.txt would be written through a link; not extracted' out"
check "unzipfile: nothing written through the link" "[[ -z \$(ls -A outside) ]]"
check "unzipfile: the entries before it extracted" "[[ \$(cat x/ok.txt) == fine && \$(cat x/sub/deep/ok2.txt) == 'fine too' ]]"

# net install into a package folder whose letter folder is a planted link:
# refused before anything is written, the tracking file included.
mkdir -p site P2 outside2
printf 'd Planted\np planted\n' >site/talvo.toc
printf 'v 3\nd Planted\nf planted.ado\n' >site/planted.pkg
printf 'program planted\nend\n' >site/planted.ado
ln -s ../outside2 P2/p
run "net set ado $work/P2" "sysdir set PLUS $work/P2" "capture noisily net install planted, from($work/site)" \
    'display "rc " _rc'
check "net install: refused with 641" "grep -qx 'rc 641' out"
check "net install: nothing written through the link" "[[ -z \$(ls -A outside2) ]]"
check "net install: nothing recorded" "[[ ! -e P2/talvo.trk ]] || ! grep -q planted P2/talvo.trk"
rm P2/p
run "net set ado $work/P2" "sysdir set PLUS $work/P2" "net install planted, from($work/site)"
check "net install: installed once the link is gone" "[[ -f P2/p/planted.ado && ! -L P2/p ]]"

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
