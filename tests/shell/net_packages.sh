#!/usr/bin/env bash
# User packages end to end: a fixture download site served over HTTP on
# loopback (and the same folder as a local site), browsed with net from,
# described, installed into a scratch package folder, copied with net get,
# listed and removed with ado, and the site's news. Also what a hostile
# site or a tampered tracking file must not achieve.
# usage: net_packages.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
enter_net_workdir

# The fixture site.
mkdir -p site/Sub site/off site/v4 site/bare site/bad site/sums
crlf() { sed 's/$/\r/'; }
printf 'v 3\nd My site\nd Second line\nt sub A directory\np mypkg My package\np - Just text\nl there sub A link\n' >site/talvo.toc
printf 'v 3\nd My package\nF Sub/MyCmd.ADO\nf mycmd.hlp\nf data.dta\nf demo.plugin\n' | crlf >site/mypkg.pkg
printf 'program mycmd\r\ndi "hi"\r\nend\r\n' >site/Sub/MyCmd.ADO
printf '{tmcl}\r\nhelp for mycmd\r\n' >site/mycmd.hlp
printf 'DTA\r\n\001' >site/data.dta
printf '\177ELF' >site/demo.plugin
printf 'p pkg2 Other\n' >site/bare/talvo.toc
printf 'OFF\n' >site/off/talvo.toc
printf 'd t\nv 4\n' >site/v4/talvo.toc
mkdir -p site/sub && printf 'd Sub site\n' >site/sub/talvo.toc
# Bulletin and journal issues.
mkdir -p site/arch/tvb42 site/arch/tj9-3
printf 'd Issue 42\n' >site/arch/tvb42/talvo.toc
printf 'd Journal 9-3\n' >site/arch/tj9-3/talvo.toc
printf 'd Dotted name\nf xy.ado\n' >site/arch/tvb42/xy1_2.pkg
# Hostile package files: names that would leave the package folder.
printf 'v 3\nf ok.ado\nF sub/..\n' >site/bad/dots.pkg
printf 'v 3\nf ~evil.ado\n' >site/bad/tilde.pkg
printf 'v 3\nf a\001b.ado\n' >site/bad/ctl.pkg
printf 'x\n' >site/bad/ok.ado
printf 'd Bad names\n' >site/bad/talvo.toc
printf 'd Checksums\n' >site/sums/talvo.toc
# A package whose program does not match the checksum file beside it.
printf 'v 3\nf prog.ado\n' >site/sums/bad.pkg
printf 'program prog\nend\n' >site/sums/prog.ado
printf '1 18 12345\n' >site/sums/prog.sum
printf 'v 3\nf good.ado\n' >site/sums/good.pkg
printf 'program good\nend\n' >site/sums/good.ado
printf '1 %s %s\n' "$(wc -c <site/sums/good.ado)" "$(cksum <site/sums/good.ado | cut -d' ' -f1)" >site/sums/good.sum

# Names resolved against the whole site address: a file named above the
# server's root, and files on other servers.
printf 'v 3\nd Up\nf ../upcmd.ado\n' >site/up.pkg
printf 'program upcmd\nend\n' >site/upcmd.ado
printf 'v 3\nf ok.ado\nf //127.0.0.1:1/x.ado\n' >site/bad/away.pkg
printf 'v 3\nf http://127.0.0.1:1/y.ado\n' >site/bad/scheme.pkg

start_file_server site
U=http://127.0.0.1:$port
export TALVO_DOWNLOAD_SITE=$U
P=$work/plus
mkdir -p "$P"
# Every run installs into the scratch package folder.
runp() { run "net set ado $P" "sysdir set PLUS $P" "$@"; }
has() { grep -qxF -- "$1" out; }
codes() { grep '^r(' out | tr '\n' ' '; }
# What one command printed: the lines after its echo up to the next
# prompt, less the empty line before that prompt.
block() { awk -v c=". $1" '$0 == c {on = 1; next} on && /^\.( |$)/ {exit} on {print}' out | sed '${/^$/d}'; }
rule=$(printf -- '-%.0s' $(seq 79))

# 1. Site listing.
runp "net from $U/"
cat >want <<EOF
$rule
$U/
My site
$rule

Second line

PLACES you could -net link- to:
    there             A link

DIRECTORIES you could -net cd- to:
    sub               A directory

PACKAGES you could -net describe-:
    mypkg             My package
                      Just text
$rule
EOF
check "site listing" "block 'net from $U/' | diff want - >/dev/null"
before=$(grep -c '"GET /talvo.toc ' files.log)
run "net" "net"
check "net alone lists the default site, fetched once" "[[ \$(grep -c '^My site\$' out) -eq 2 && \$(grep -c '\"GET /talvo.toc ' files.log) -eq \$((before + 1)) ]]"
runp "net from $U/bare" "net from $U/none/" "net from $U/off/" "net from $U/v4/" "net from rel/dir"
check "no title" 'has "(no title)"'
check "no toc" "has '$U/none/ either' && has '  1)  is not a valid URL, or' && has '  2)  could not be contacted, or' && has '  3)  is not a Talvo download site (has no talvo.toc file).'"
check "the site before stays current" "has 'current site is still $U/bare/'"
check "OFF" "has '$U/off/ is temporarily unavailable'"
check "version 4" 'has "your version of Talvo does not understand version 4 talvo.toc files;" && has "you should update your copy of Talvo -- see help update"'
check "relative site" 'has "rel/dir/ is not an absolute path or a URL"'
check "codes of the sites" '[[ $(codes) == "r(601); r(696); r(610); r(198); " ]]'
runp "net from $U/" "net cd sub" "net cd .." "net link there" "net cd ../x" "net link nope" "net c" "net s" \
     "net set foo x" "net describe" "net query"
check "cd, .. and link move the site" '[[ $(grep -c "^Sub site$" out) -eq 2 ]] && [[ $(grep -c "^My site$" out) -eq 2 ]]'
check "link not found" 'has "nope not found"'
check "query" "has 'from    $U/sub/' && has 'ado     $P/' && has 'other   (current directory)'"
check "bad subcommands" '[[ $(codes) == "r(198); r(111); r(198); r(198); r(198); r(198); " ]]'

runp "net from" "global S_TVB $U/arch" "global S_TJ $U/arch" "net tvb tvb-42" "net tvb 42 xy1.2" "net tj 9-3" \
     "net tj 9" "net tvb x"
check "no site named" 'has "The file or URL specified, <nothing>, is invalid"'
check "bulletin and journal issues" 'has "Issue 42" && has "package xy1_2 from $U/arch/tvb42" && has "Journal 9-3"'
check "their codes" '[[ $(codes) == "r(198); r(198); r(198); " ]]'

# 2. Describe.
runp "net from $U/" "net describe mypkg"
cat >want <<EOF

$rule
package mypkg from $U
$rule

TITLE
      My package

DESCRIPTION/AUTHOR(S)
      (none)

INSTALLATION FILES$(printf '%32s' '')(type net install mypkg)
      Sub/MyCmd.ADO
      mycmd.hlp
      demo.plugin

ANCILLARY FILES$(printf '%35s' '')(type net get mypkg)
      data.dta
$rule
EOF
check "describe" "block 'net describe mypkg' | diff want - >/dev/null"
longname=$(printf 'a%.0s' $(seq 76)).pkg
runp "net describe $U/$longname" "net describe x, from($U/nosuch)"
check "a file name of 80 characters" "tr -d '\n' <out | grep -q 'filename too long' && [[ \$(codes) == 'r(198); r(601); ' ]]"
check "a package that is not there" "has 'file $U/nosuch/talvo.toc not found'"

# 3. Install from the URL site, then from the folder site.
runp "net from $U/" "net install mypkg"
check "install messages" 'has "checking mypkg consistency and verifying not already installed..." && has "installing into $P/..." && has "installation complete."'
check "program byte for byte" "cmp -s site/Sub/MyCmd.ADO $P/m/mycmd.ado"
check "help with LF line ends" "tr -d '\r' <site/mycmd.hlp | cmp -s - $P/m/mycmd.hlp"
check "modes" "[[ \$(cd $P && find . -type f -printf '%P %m\n' | sort | tr '\n' ' ') == 'd/demo.plugin 755 m/mycmd.ado 644 m/mycmd.hlp 644 talvo.trk 644 ' ]]"
cat >want <<EOF
* 00000001
*! version 1.0.0
* Do not erase or edit this file
* It is used by Talvo to track the ado and help
* files you have installed.

S $U
N mypkg.pkg
D $(date '+%e %b %Y')
U 1
d My package
f m/mycmd.ado
f m/mycmd.hlp
f d/demo.plugin
e
EOF
check "tracking file" "diff want $P/talvo.trk >/dev/null"
runp "ado describe"
cat >want <<EOF

$rule
[1] package mypkg from $U
$rule

TITLE
      My package

DESCRIPTION/AUTHOR(S)
      (none)

INSTALLATION FILES
      m/mycmd.ado
      m/mycmd.hlp
      d/demo.plugin

INSTALLED ON
      $(date '+%e %b %Y' | sed 's/^ //')
$rule
EOF
check "ado describe" "block 'ado describe' | diff want - >/dev/null"
cp -r "$P" urltree
rm -rf "${P:?}"/*
runp "net install mypkg, from($work/site)"
check "the folder site gives the same files" "diff -r -x talvo.trk urltree $P >/dev/null && grep -qx 'S $work/site' $P/talvo.trk"

# 4. Repeat, conflict, replace, force, get.
cp "$P/talvo.trk" trk.before
runp "net install mypkg, from($U)"
check "up to date" 'has "all files already exist and are up to date."'
check "tracking file unchanged" "cmp -s trk.before $P/talvo.trk"
printf 'mine\n' >"$P/m/mycmd.hlp"
cp -r "$P" before
runp "net install mypkg, from($U)"
check "conflict" "has 'the following files already exist and are different:' && has '    $P/m/mycmd.hlp' && has 'no files installed or copied' && has '(no action taken)' && has 'r(602);'"
check "nothing changed" "diff -r before $P >/dev/null"
runp "net install mypkg, from($U) replace"
check "replace" "has 'the following files will be replaced:' && has 'installation complete.' && tr -d '\r' <site/mycmd.hlp | cmp -s - $P/m/mycmd.hlp"
runp "net install mypkg, from($U) force"
check "force lists every file" "[[ \$(grep -c '^    $P/' out) -eq 3 ]] && has 'the following files will be replaced:'"
check "force adds a record" "head -1 $P/talvo.trk | grep -qx '\* 00000003' && grep -qx 'U 3' $P/talvo.trk"
mkdir other && (cd other && printf '%s\n' "net get mypkg, from($U)" "net get mypkg, from($U)" | "$prog" -q >../out 2>&1)
check "get copies" 'has "copying into current directory..." && has "      copying  data.dta" && has "ancillary files successfully copied."'
check "get again" 'has "all files already exist and are up to date." && cmp -s site/data.dta other/data.dta'
runp "net get $U/bare/none.pkg" "net install mypkg, from($U) all" "net uninstall [*2]"
check "a missing package file" "has 'could not load none.pkg from $U/bare/'"

# 5. ado.
runp "ado dir" "ado" "ado dir [x]" "ado foo" "ado, find(MY)" "ado, find(my)" "ado dir [2]" "ado dir mypkg from $U"
check "ado dir" "has '[1] package mypkg from $work/site' && has '      My package'"
check "ado dir errors" '[[ $(codes) == "r(198); r(198); " ]]'
check "find ignores case" "[[ \$(sed -n '/^\. ado, find(MY)/,/^\. ado, find(my)/p' out | grep -c '^\[') -eq \$(sed -n '/^\. ado, find(my)/,/^\. ado dir \[2\]/p' out | grep -c '^\[') ]]"
check "by source" "[[ \$(sed -n '/^\. ado dir mypkg from/,\$p' out | grep -c '^\[') -eq 1 ]]"
runp "ado uninstall mypkg"
check "ambiguous" 'has "criterion matches more than one package" && has "r(111);"'
runp "ado uninstall [*1]"
check "shared files survive the first removal" "has '(package uninstalled)' && test -f $P/m/mycmd.ado"
runp "ado uninstall [*3]"
check "the last removal deletes them" "! test -e $P/m/mycmd.ado && ! test -e $P/d/demo.plugin && ! grep -q '^N' $P/talvo.trk"
rm -f "$P/talvo.trk"
runp "ado dir" "ado uninstall x"
check "no tracking file" "[[ \$(grep -c '^\[' out) -eq 0 ]] && has 'package not found' && [[ \$(codes) == 'r(111); ' ]]"

# A tampered tracking file names files outside the folder: never deleted.
printf 'keep\n' >outside
printf '* 00000001\n\nS x\nN t.pkg\nD 1 Jan 2020\nU 1\nf ../outside\nf %s/outside\nf m/gone.ado\ne\n' "$work" >"$P/talvo.trk"
mkdir -p "$P/m" && printf 'x\n' >"$P/m/gone.ado"
runp "ado uninstall t"
check "recorded names outside are skipped" "has '(package uninstalled)' && test -f outside && ! test -e $P/m/gone.ado"

# 6. Lock, directories, news.
printf 'locked\n' >"$P/locked"
runp "net install mypkg, from($U)"
check "locked folder" 'has "being updated by another user or process" && has "r(689);"'
rm -f "$P/locked"
runp "net set ado /proc"
check "unwritable folder" 'has "cannot write in directory /proc/" && has "r(603);"'
runp "news"
check "no news" 'has "(no news)" && ! grep -q "^r(" out'
{ echo "first news"; printf 'x%.0s' $(seq 250); echo; echo "last news"; } >site/talvonews.tmcl
runp "news"
check "news without its long line" 'has "first news" && has "last news" && ! grep -q xxxxxxxxxx out'

# Names from a hostile site and checksums published beside files.
rm -rf "${P:?}"/*
runp "net install dots, from($U/bad)" "net install tilde, from($U/bad)" "net install ctl, from($U/bad)"
check "bad names refused" "has 'sub/..: invalid file name in package' && has '~evil.ado: invalid file name in package' && has 'a?b.ado: invalid file name in package' && [[ \$(codes) == 'r(641); r(641); r(641); ' ]]"
check "nothing written" '[[ -z $(ls -A "$P") ]] && ! ls "$work" | grep -q evil'
runp "net install bad, from($U/sums)" "net install good, from($U/sums)"
check "checksum mismatch" 'has "file transmission error (checksums do not match)" && has "(no action taken)" && ! grep -q "could not copy" out && ! test -e "$P/p/prog.ado"'
check "checksum match installs" 'test -f "$P/g/good.ado" && [[ $(codes) == "r(639); " ]]'

# A site at the server's root: ".." stays on that server and port; a name
# that reaches another server is refused before anything is fetched.
runp "net from $U/" "net install up" "net install away, from($U/bad)" "net install scheme, from($U/bad/)"
check "above the root: the site's own server" "grep -q '\"GET /upcmd.ado ' files.log && cmp -s site/upcmd.ado $P/u/upcmd.ado"
check "other servers refused" "has '//127.0.0.1:1/x.ado: file not on the package'\''s site' && has 'http://127.0.0.1:1/y.ado: file not on the package'\''s site' && [[ \$(codes) == 'r(641); r(641); ' ]]"
check "nothing fetched for them" "! grep -q 'GET /bad/ok.ado' files.log && ! test -e $P/o/ok.ado"

# ado dir and ado describe of packages that are not there.
runp "ado describe 1" "ado describe nosuch" "ado dir [9]" "ado, find(zzz)" "ado describe good" "ado dir, from($work/none)" "ado describe x, from($work/none)"
check "no packages match" "[[ \$(grep -c '^no packages match\$' out) -eq 5 ]] && has '[1] package good from $U/sums' && ! grep -q '^r(' out"
report
