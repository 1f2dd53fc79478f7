#!/usr/bin/env bash
# update against fixture update sites (folders, and the same over HTTP on
# loopback): the report, the checks of a site's marker file, the ado-file
# update from single files and from the site's archive, the executable
# commands of the console program (a swap installs only an executable whose
# signature verifies), and contents lines, archive entries and checksum
# files that must stop an update before anything is installed.
# usage: update_site.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
enter_net_workdir
has() { grep -qxF -- "$1" out; }
codes() { grep '^r(' out | tr '\n' ' '; }
# The output with the console's continuation lines joined back.
unwrapped() { sed ':a;N;$!ba;s/\n> //g' out; }

# A site with one update directory "upd".
mkdir -p site/upd/ado/a site/upd/ado/b site/upd/ado/x
printf '1010 upd\n' >site/talvo.upd
printf '15 Jun 2011\n' >site/upd/ado/update
printf '01jan2011 a/abc.ado\n01jan2011 Up.ado\n01jan2011 b/t.plugin\n01jan2011 x/x.ado x.ado win64\n01jan1960 old.ado\n' \
  >site/upd/ado/contents
printf 'program abc\r\nend\r\n' >site/upd/ado/a/abc.ado
printf 'program Up\nend\n' >site/upd/ado/Up.ado
printf '\177ELF' >site/upd/ado/b/t.plugin
printf 'x\n' >site/upd/ado/x/x.ado
printf 'old\n' >site/upd/ado/old.ado
# The same files in the site's archive only.
mkdir -p zsite/upd/ado
cp site/talvo.upd zsite/ && cp site/upd/ado/update zsite/upd/ado/
(cd site/upd/ado && python3 -c 'import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], "w")
for n in sys.argv[2:]: z.write(n)' ../../../zsite/upd/ado/ado_15Jun2011.zip contents a/abc.ado Up.ado b/t.plugin x/x.ado old.ado)
# Sites that must be refused or stop.
mkdir -p none tab/upd/ado evil/upd/ado slip/upd/ado sum/upd/ado
printf '1010\n999 x\n' >none/talvo.upd
printf '   1010\tupd\n' >tab/talvo.upd
cp site/upd/ado/update tab/upd/ado/
for d in evil slip sum; do cp site/talvo.upd site/upd/ado/update $d/ 2>/dev/null; mv $d/update $d/upd/ado/; done
printf '01jan2011 a/abc.ado\n01jan2011 ../../secret x.ado\n' >evil/upd/ado/contents
cp site/upd/ado/a/abc.ado evil/upd/ado/ 2>/dev/null; mkdir -p evil/upd/ado/a && cp site/upd/ado/a/abc.ado evil/upd/ado/a/
python3 -c 'import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], "w")
z.writestr("contents", "01jan2011 a.ado\n")
z.writestr("a.ado", "x\n")
z.writestr("../escaped.ado", "x\n")' slip/upd/ado/ado_15Jun2011.zip
mkdir -p lnk/upd/ado && cp site/talvo.upd lnk/ && cp site/upd/ado/update lnk/upd/ado/
python3 -c 'import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], "w")
z.writestr("contents", "01jan2011 a.ado\n")
link = zipfile.ZipInfo("a.ado")
link.create_system = 3
link.external_attr = 0o120777 << 16
z.writestr(link, "/etc/passwd")' lnk/upd/ado/ado_15Jun2011.zip
printf '01jan2011 s.ado\n' >sum/upd/ado/contents
printf 'program s\nend\n' >sum/upd/ado/s.ado
printf '1 16 99\n' >sum/upd/ado/s.sum
# URL sites.
mkdir -p web/s/upd/ado web/bad
printf 'OFF\n1010 upd\n' >web/s/talvo.upd
cp site/upd/ado/update web/s/upd/ado/
cp -R site/upd/ado/. web/s/upd/ado/
start_file_server web
W=http://127.0.0.1:$port
printf '1010 %s/upd/\n' "$W" >web/bad/talvo.upd
mkdir -p web/t && printf '1010 %s/s/upd/\n' "$W" >web/t/talvo.upd
export TALVO_DOWNLOAD_SITE=$W TALVO_UPDATE_SITE=$W/s/upd/
mkdir -p updates
runu() { run "sysdir set UPDATES $work/updates" "$@"; }

# 1. The report contacts no site; the base ado-files' date is that of the
# build's date file.
runu "update" "display r(inst_exe)" "update Query" "update foo"
cat >want <<EOF

Talvo executable
    folder:               $sysdir/
    name of file:         talvo-px
    currently installed:  10 Jun 2010

Ado-file updates
    folder:               $work/updates/
    names of files:       (various)
    currently installed:  10 Jun 2010

Recommendation
    Type -update query- to compare these dates with what is available from
    $W.
EOF
check "report" "awk '\$0 == \". update\" {on = 1; next} on && /^\\.( |\$)/ {exit} on {print}' out | sed '\${/^\$/d}' | diff want - >/dev/null"
days=$(python3 -c 'import datetime; print((datetime.date(2010, 6, 10) - datetime.date(1960, 1, 1)).days)')
check "r(inst_exe)" "has $days"
check "base ado date file" '[[ $(cat "$sysdir/ado/base/update") == "10 Jun 2010" ]]'
check "words are case-sensitive" '[[ $(codes) == "r(198); r(198); " ]]'

# 2. Site checks.
runu "update from $work/none" "update q, from($W/s)" "update query, from($W/bad)" "set debug on" \
     "set update_oride on" "update query, from($W/s)" "update q, from($work/tab)"
check "no 1010 line" "has '(examining $work/none)' && has '$work/none' && has 'does not contain updates for Talvo 10.1'"
check "OFF" "has '(contacting $W/s)' && has '$W/s is temporarily unavailable'"
check "not the official location" "has '$W/upd/ is not a valid update site'"
check "override reads on" "[[ \$(grep -c '^    latest available:     15 Jun 2011\$' out) -eq 2 ]]"
check "codes" '[[ $(codes) == "r(610); r(696); r(610); " ]]'

# 3. update ado from single files, then from the archive.
runu "update ado, from($work/site) into($work/U) lettered force"
for s in "Ado-file update log" "    1.  verifying $work/U is writeable" "    2.  obtaining list of files to be updated" \
         "    3.  downloading relevant files to temporary area" "        downloading a/abc.ado" \
         "        downloading Up.ado" "        downloading b/t.plugin" "    4.  examining files" \
         "    5.  installing files" "    6.  setting last date updated" "Updates successfully installed."; do
  check "log: $s" "has '$s'"
done
check "no other file downloaded" '[[ $(grep -c "^        downloading" out) -eq 3 ]]'
check "text made LF" "tr -d '\r' <site/upd/ado/a/abc.ado | cmp -s - U/a/abc.ado"
check "upper case stays at the top" 'cmp -s site/upd/ado/Up.ado U/Up.ado && ! test -e U/u/Up.ado'
check "plug-in executable" '[[ $(stat -c %a U/t/t.plugin) == 755 ]]'
check "date recorded" '[[ $(cat U/update) == "15 Jun 2011" ]]'
check "other platform and old files left out" '! find U -name x.ado -o -name old.ado | grep -q .'
check "unlocked" '! test -e U/locked'
runu "update ado, from($work/zsite) into($work/U2) lettered force"
check "the archive gives the same tree" 'diff -r U U2 >/dev/null && has "Updates successfully installed."'
printf '15 Jun 2011\n' >updates/update
runu "update ado, from($work/site) into($work/U3)" "update ado, lettered"
check "already up to date" 'has "ado-files already up to date" && ! test -e U3'
check "lettered needs into" 'has "option lettered not allowed" && [[ $(codes) == "r(198); " ]]'

# A fresh installation (nothing in UPDATES) takes the base ado-files' date
# and updates into UPDATES from a web site whose marker file names the
# official update directory.
rm -rf updates && mkdir updates
runu "update query, from($W/t)" "update ado, from($W/t)"
check "fresh: dates" 'has "    currently installed:  10 Jun 2010" && has "    latest available:     15 Jun 2011"'
check "fresh: update ado proceeds" 'has "Updates successfully installed." && test -f updates/a/abc.ado'
check "fresh: date recorded" '[[ $(cat updates/update) == "15 Jun 2011" && $(codes) == "" ]]'
rm -rf updates && mkdir updates

# 4. The executable.
printf '1 Jan 2010\n' >updates/update
runu "update executable" "update all, from($work/site)" "update swap" "set uncompress /nope" \
     "update from $work/site extra" "update executable, class(abcdefghijkl)" "update executable, name(abcdefghijkl)"
check "executable" '[[ $(grep -c "^Executable may only be updated from GUI$" out) -eq 2 ]]'
check "update all installs the ado-files first" 'has "> update ado" && test -f updates/a/abc.ado && has "> update executable"'
check "swap" "has '    1.  Verifying new executables' && unwrapped | grep -qxF 'File $sysdir/talvo-px.bin.Z was not found, aborting swap.'"
check "uncompress" 'has "/nope is not a valid path."'
check "codes" '[[ $(codes) == "r(601); r(601); r(601); r(601); r(198); r(198); r(198); " ]]'

# A downloaded executable waiting in the installation folder: the start-up
# note, a failed decompression, and swaps that install it only when the
# signature beside it verifies with the update key (a test key made here;
# the shipped key's private half is not in the tree): without a signature,
# with one of another key or over other bytes nothing changes and the
# download is removed; with a good one the running program is kept as
# talvo-px.old, the new one takes its place and is started. The install
# step started by hand verifies as well and puts the backup back.
openssl genpkey -algorithm ed25519 -out test.pem 2>/dev/null
openssl genpkey -algorithm ed25519 -out other.pem 2>/dev/null
hex() { od -An -tx1 -v | tr -d ' \n'; echo; }
openssl pkey -in test.pem -pubout -outform DER | tail -c 32 | hex >test.key
sign() { openssl pkeyutl -sign -inkey "$2" -rawin -in "$1" | hex >"$3"; }
printf '#!/bin/sh\necho "new program started [$*]"\n' >new.bin
mkdir tv && ln -s "$sysdir"/* tv/ && ln -s "$(realpath "$prog")" tv/talvo-px
printf '#!/bin/sh\nmv "$1" "${1%%.Z}"\n' >unpack.sh && chmod +x unpack.sh
cp new.bin tv/talvo-px.bin.Z
: | SYSDIR_TALVO=$work/tv/ "$prog" >banner 2>&1
check "start-up note" 'grep -qF "New executable previously downloaded" banner'
swap() {  # the signature file to put beside it (or none), then the commands
  cp new.bin tv/talvo-px.bin.Z
  rm -f tv/talvo-px.bin.sig
  [[ $1 != none ]] && cp "$1" tv/talvo-px.bin.sig
  shift
  printf '%s\n' "set uncompress $work/unpack.sh" "$@" "update swap" 'display "after"' |
    SYSDIR_TALVO=$work/tv/ "$prog" -q >out 2>&1
}
untouched() { [[ -L tv/talvo-px && ! -e tv/talvo-px.old && ! -e tv/talvo-px.bin && ! -e tv/talvo-px.bin.Z ]]; }
printf '%s\n' "set uncompress /bin/false" "update swap" | SYSDIR_TALVO=$work/tv/ "$prog" -q >out 2>&1
check "decompression failure" "unwrapped | grep -qxF '/bin/false failed to decompress: $work/tv/talvo-px.bin.Z'"
swap none
check "no signature: refused" "unwrapped | grep -qxF 'the signature file $work/tv/talvo-px.bin.sig was not found' &&
  grep -qx 'r(601);' out && grep -qx 'after' out && untouched"
sign new.bin test.pem good.sig
swap good.sig
check "the shipped key refuses a test signature" \
  "unwrapped | grep -qxF 'the signature does not verify with the update key $work/tv/ado/base/u/update_key.maint' &&
   grep -qx 'r(639);' out && untouched"
sign new.bin other.pem other.sig
swap other.sig "set update_key $work/test.key"
check "another key's signature: refused" 'grep -qx "r(639);" out && untouched'
printf 'other bytes\n' >other.bin && sign other.bin test.pem wrong.sig
swap wrong.sig "set update_key $work/test.key"
check "a signature over other bytes: refused" 'grep -qx "r(639);" out && untouched'
printf 'x\n' >notakey
printf '%s\n' "set update_key $work/notakey" 'query update' | "$prog" -q >out 2>&1
check "set update_key refuses a file that holds no key" 'grep -q "notakey is not a key file" out && grep -qx "r(610);" out'
swap good.sig "set update_key $work/test.key"
check "a good signature: the swap's steps" \
  'has "    2.  Removing older backups" && has "        copying talvo-px to talvo-px.old" && ! grep -qx "after" out'
check "a good signature: installed and started" \
  '[[ ! -L tv/talvo-px && $(cat tv/talvo-px) == "$(cat new.bin)" && -L tv/talvo-px.old ]] &&
   grep -qxF "new program started []" out && [[ ! -e tv/talvo-px.bin.sig ]]'
# The install step by hand: an unsigned executable is not installed and the
# backup goes back.
rm tv/talvo-px && cp other.bin tv/talvo-px.bin && cp good.sig tv/talvo-px.bin.sig
"$prog" -u "$work/tv/" "$work/test.key" >out 2>&1; st=$?
check "install step: refused, the backup back in place" \
  '[[ $st -ne 0 ]] && grep -q "^talvo-px: the new executable $work/tv/talvo-px.bin is not installed" out &&
   [[ -L tv/talvo-px && ! -e tv/talvo-px.old && $(cat tv/talvo-px.bin) == "other bytes" ]]'

# Contents, archives and checksums that must stop the update.
runu "update ado, from($work/evil) into($work/E) force" "update ado, from($work/slip) into($work/Z) force" \
     "update ado, from($work/sum) into($work/S) force" "update ado, from($work/lnk) into($work/L) force"
check "contents path refused" 'has "invalid path in contents file" && ! test -e E/a/abc.ado && ! test -e E/update'
check "archive entry refused" '! test -e escaped.ado && ! find / -maxdepth 2 -name escaped.ado 2>/dev/null | grep -q . && ! test -e Z/a/a.ado'
check "checksum mismatch" 'has "file transmission error (checksums do not match)" && ! test -e S/s/s.ado'
check "link entry refused" '! test -e L/a/a.ado && has "    unsafe entry name a.ado; not extracted"'
check "codes" '[[ $(codes) == "r(610); r(691); r(639); r(691); " ]]'
check "no lock left" '! test -e E/locked && ! test -e Z/locked && ! test -e S/locked && ! test -e L/locked'
report
