#!/usr/bin/env bash
# translate to text and text logs, the translator, transmap and printer
# commands, settings kept from one run to the next, refusals that write
# nothing, and printing through a print command run without a shell.
# usage: translate.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir
has() { grep -qxF -- "$1" out; }
# A message line followed by its return-code line.
fails() { grep -A1 -xF -- "$1" out | grep -qxF -- "r($2);"; }

# a.tmcl: twelve echoed commands with their results, then a rule.
{
  printf '{tmcl}\n'
  for i in $(seq 1 12); do printf '{com}. display %d\n{res}%d\n' "$i" "$i"; done
  printf '{txt}{c TLC}{hline 3}{c TRC}\n'
} >a.tmcl

# --- text ----------------------------------------------------------------------------
# With lmargin 6 and numbers on, echo k is the number right-aligned in the
# six-column margin, a blank, then the line; other lines follow six blanks.
numbered() {
  for i in $(seq 1 12); do
    printf '%6s . display %d\n' "$i" "$i"
    printf '      %d\n' "$i"
  done
  printf '      +---+\n'
}
numbered >want_numbered.txt
{
  for i in $(seq 1 12); do printf '   . display %d\n   %d\n' "$i" "$i"; done
  printf '   +---+\n'
} >want_margin3.txt

run "translate a.tmcl a.txt" "translate a.tmcl a.txt" "translate a.tmcl n.txt, logo(off)" \
  "translate a.tmcl m.txt, logo(off) lmargin(3)" "translate a.tmcl l.log, translator(tmcl2log)" \
  "translate a.tmcl a.txt, replace logo(off) lmargin(3)"
check "written" 'has "(file n.txt written in .txt format)"'
check "log format word" 'has "(file l.log written in .log format)"'
check "existing output refused" 'fails "file a.txt already exists" 602'
check "replace rewrites" 'cmp -s a.txt want_margin3.txt'
check "numbered echoes" 'cmp -s n.txt want_numbered.txt'
check "twelfth echo" 'grep -qxF "    12 . display 12" n.txt'
check "margin 3 shows no numbers" 'cmp -s m.txt want_margin3.txt'
check "text log: no margin, no numbers" '[[ $(sed -n 1p l.log) == ". display 1" ]] && [[ $(tail -n 1 l.log) == "+---+" ]]'

# The banner goes first when logo is on (the default of tmcl2txt).
run "translate a.tmcl b.txt"
check "banner first" '[[ $(head -n 1 b.txt) != *"display 1"* ]] && grep -qxF "     1 . display 1" b.txt'

# Lines fit the line size with their margin: a full-width rule and the
# banner are as wide as the size less the margin (and the column a command
# number takes when numbers are written), never wrapped into "> " lines.
printf '{tmcl}\n{com}. display 1\n{txt}{hline}\n{res}%s\n' "$(printf 'x%.0s' $(seq 1 72))" >w.tmcl
run "translate w.tmcl w.txt" "translate w.tmcl w3.txt, lmargin(3) linesize(60)" \
  "translate w.tmcl w0.log, translator(tmcl2log) linesize(50)"
widest() { awk '{ if (length($0) > n) n = length($0) } END { print n }' "$1"; }
rule() { printf '%*s' "$1" ''; printf -- '-%.0s' $(seq 1 "$2"); }
check "text lines fit the line size" '[[ $(widest w.txt) -le 79 && $(widest w3.txt) -le 60 && $(widest w0.log) -le 50 ]]'
check "rule fits the line size" 'grep -qxF -- "$(rule 6 72)" w.txt && grep -qxF -- "$(rule 3 57)" w3.txt &&
  grep -qxF -- "$(rule 0 50)" w0.log'
check "a line of the text width kept whole" 'grep -qxF "      $(printf "x%.0s" $(seq 1 72))" w.txt && ! grep -q "^ *> " w.txt'

# --- refusals write nothing --------------------------------------------------------
run "translate a.tmcl r1.txt, linesize(256)" "translate a.tmcl r2.txt, linesize(39)" \
  "translate a.tmcl r3.txt, lmargin(80)" "translate a.tmcl r4.ps, rmargin(8) lmargin(1)" \
  "translate a.tmcl r5.ps, linesize(50)" "translate a.tmcl r6.txt, scheme(color)" \
  "translate a.tmcl r7.txt, header(yes)" "translate a.tmcl r8.xyz" "translate nofile.tmcl r9.txt" \
  "translate a.tmcl" "translate" "translate a r10" "translate a.tmcl __PRINT, translator(tmcl2ps)" \
  "translate @Graph r11.txt, translator(tmcl2txt)" "translate @Graph g.ps" \
  "translate a.tmcl /dev/full, translator(tmcl2txt)"
check "linesize 256" 'fails "linesize must be between 40 and 255" 198'
check "linesize 39" '[[ $(grep -c "linesize must be between 40 and 255" out) -eq 2 ]]'
check "lmargin beyond the line" 'fails "lmargin must be between 0 and 79" 198'
check "rmargin limit 7.5" 'fails "rmargin must be between 0.000 and 7.500" 198'
check "option of another translator" 'fails "option linesize() not allowed" 198 && fails "option scheme() not allowed" 198'
check "on or off" 'fails "on or off required" 100'
check "unknown translator" 'fails "translator tmcl2xyz not found" 111'
check "missing input" 'fails "file nofile.tmcl not found" 601'
check "missing output name" '[[ $(grep -c "^invalid file specification$" out) -eq 2 ]]'
check "translator required" 'fails "translator option required" 198'
check "printer ps not found" 'fails "printer ps not found" 198'
check "@ kind mismatch" 'fails "@Graph and translator tmcl2txt do not match" 198'
check "no graph drawn" 'fails "no Graph window open" 601'
check "failed write" 'fails "file /dev/full I/O error on write" 693'
check "no output left" '! ls r*.txt r*.ps r*.xyz g.ps 2>/dev/null | grep -q .'

# --- settings ------------------------------------------------------------------------
run "translator query tmcl2prn" "translator set txt2ps pagewidth 9" "translator set txt2ps pagesize custom" \
  "translator set txt2ps pagewidth 9" "translator set txt2ps pagesize a4" "translator query txt2ps" \
  'display "`r(pagewidth)'"'"' `r(pageheight)'"'"'"' \
  "translator set tmcl2txt linesize 10" "translate a.tmcl q.txt, linesize(10)" \
  "translator set log2ps scheme color" "translator set tmcl2ps scheme color" \
  "translator set tmcl2ps fontsize 1.5" "translator set tmcl2ps lmargin 21" \
  "translator set tmcl2ps pagesize huge" "translator set tmcl2ps headertext plain" \
  "translator set tmcl2ps cust1_link_color 0 x 0" "translator set tmcl2ps cust1_link_color 0 300 0" \
  "translator" "translator frob" "translator query nosuch" "translator set" "translator reset tmcl2txt" \
  "translator query tmcl2txt" 'display "linesize `r(linesize)'"'"'"'
check "query through the default printer" 'grep -qE "^ +scheme \| monochrome$" out'
check "page width needs custom" 'fails "please set pagesize to custom first" 198'
check "a4 sizes" 'has "8.27 11.69"'
check "linesize option range" 'fails "linesize must be between 40 and 255" 198'
check "scheme only for tmcl2ps" 'fails "\"scheme\" invalid option" 198 && [[ $(grep -c "invalid option" out) -eq 1 ]]'
check "integer expected" 'fails "\"1.5\" found where integer expected" 198'
check "margin range" 'fails "lmargin must be between 0.000 and 20.000" 198'
check "page size word" 'fails "pagesize \"huge\" invalid " 198'
check "text needs quotes" 'fails "\"\" required" 198'
check "rgb value" 'fails "invalid rgb value in g value()" 198 && fails "g value must be between 0 and 255" 198'
check "no subcommand" '[[ $(grep -c "^invalid syntax$" out) -ge 2 ]]'
check "unknown subcommand" 'fails "frob not allowed" 101'
check "unknown translator" 'fails "translator nosuch not found" 111'
check "reset" 'has "linesize 79"'

# Options of one translation leave the stored settings alone.
printf 'hello\n' >a.log
run "translate a.log o.ps, fontsize(12) lmargin(0.5)" "translator query log2ps"
check "query after options" 'grep -qE "^ +fontsize \| 9 +lmargin \| 1.00$" out'

# --- extension map -----------------------------------------------------------------
cp a.tmcl a.xyz
cp a.tmcl a.aa
run "transmap define .xyz .tmcl" "translate a.xyz x.ps" "transmap define xyz" "translate a.xyz y.ps" \
  "transmap define aa bb" "transmap define bb tmcl" "translate a.aa c.txt, logo(off)" \
  "transmap query aa" 'display "`r(suffix)'"'"'"' "transmap query zz" "transmap frob" "transmap define"
check "mapped extension" 'head -c 14 x.ps | grep -qxF "%!PS-Adobe-2.0"'
check "mapping removed" 'fails "translator xyz2ps not found" 111'
check "maps chain in entry order" 'cmp -s c.txt want_numbered.txt'
check "query one" 'grep -qE "^\.aa +\.bb$" out && has bb'
check "not mapped" 'grep -qE "^\.zz +not mapped$" out'
check "transmap errors" 'fails "frob not allowed" 101 && fails "invalid syntax" 198'
run "transmap define e1 tmcl" "transmap define e2 tmcl" "transmap define e3 tmcl" "transmap define e4 tmcl" \
  "transmap define e5 tmcl" "transmap define e6 tmcl" "transmap define e7 tmcl" "transmap define e8 tmcl"
check "map full" 'fails "too many mapping defined" 134'

# --- printers ------------------------------------------------------------------------
mkdir bin
printf '#!/bin/sh\ncat > "%s/printed.$1"\n' "$work" >bin/lpr
printf '#!/bin/sh\nexit 3\n' >bin/badprint
chmod +x bin/lpr bin/badprint
export PATH=$work/bin:$PATH
mkdir tmp
export TMPDIR=$work/tmp
run "translate a.tmcl __PRINT" 'printer define lj ps "lpr lj < @"' "translate a.tmcl __PRINT, translator(tmcl2lj)" \
  'printer define at txt "@"' 'printer define bad ps "badprint @"' "translate a.tmcl __PRINT, translator(tmcl2bad)" \
  'printer define none ps "no-such-program-here @"' "translate a.tmcl __PRINT, translator(tmcl2none)" \
  'printer define evil ps "lpr @; touch EVIL"' "translate a.tmcl __PRINT, translator(tmcl2evil)" \
  "printer query evil" "printer define lj" "translate a.tmcl __PRINT, translator(tmcl2lj)" \
  "printer define x pdf" 'printer define x ps lpr' 'printer define x ps "lpr"' "printer frob"
check "default printer" 'head -c 14 printed. | grep -qxF "%!PS-Adobe-2.0"'
check "printer lj" 'head -c 14 printed.lj | grep -qxF "%!PS-Adobe-2.0"'
check "@ first accepted" '! grep -q "required in specifing" <(sed -n "/printer define at/,/^\. /p" out)'
check "failing program" '[[ $(grep -A1 -xF "error sending to printer" out | grep -cxF "r(693);") -eq 2 ]]'
check "shell syntax refused" 'fails "printer evil: shell syntax not allowed in print command" 198 && [[ ! -e EVIL ]]'
check "evil stored" 'grep -qF "lpr @; touch EVIL" out'
check "printer removed" 'fails "printer lj not found" 198'
check "format" 'fails "invalid format: pdf" 198'
check "command quoted" 'fails "\"\" required in specifing print command" 198'
check "command has @" 'fails "\"@\" required in specifing print command" 198'
check "printer frob" 'fails "frob not allowed" 101'
check "print files removed" '[[ -z $(ls tmp) ]]'

# A temporary folder whose name holds shell syntax changes nothing that runs.
inj="$work/a b;touch INJ\$(touch INJ2)"
mkdir -p "$inj"
(
  cd "$work/tmp" || exit 1
  export TMPDIR=$inj
  printf '%s\n' 'printer define cpy txt "cp @ out.txt"' "translate ../a.tmcl __PRINT, translator(tmcl2cpy) logo(off)" |
    "$prog" -q >"$work/out" 2>&1
)
check "print through cp" 'cmp -s tmp/out.txt want_numbered.txt'
check "no injection" '[[ -z $(find "$work" -name "INJ*") ]]'
check "print file removed" '[[ -z $(ls "$inj") ]]'

# --- settings across runs -----------------------------------------------------------
export HOME=$work/home2
mkdir -p "$HOME"
cmds=()
for i in $(seq 1 11); do cmds+=("printer define p$i txt \"cp @ p$i.out\""); done
run "${cmds[@]}" "translator set tmcl2txt linesize 100" "transmap define .qq .tmcl" \
  "translator set tmcl2ps cust1_link_color 0 128 0"
rc=$HOME/.talvo10/console/talvo10.rc
check "rc holds the setting" 'grep -qxF "trtmcl2txt linesize 100" "$rc"'
run "printer query p11" "translator query tmcl2txt" "transmap query qq" \
  "translate a.tmcl s1.ps, translator(tmcl2ps)" "translate a.tmcl s2.ps, translator(tmcl2ps) scheme(custom1)"
check "eleventh printer back" 'grep -qE "^p11 +txt +cp @ p11.out$" out'
check "setting back" 'grep -qE "^ +linesize \| 100$" out'
check "mapping back" 'grep -qE "^\.qq +\.tmcl$" out'
link="/link {0.000000 0.501961 0.000000 setrgbcolor} def"
check "custom colour only with custom1" '! grep -qxF "$link" s1.ps && grep -qxF "$link" s2.ps'
# A colour key with three values changes pens 0 to 2 only.
sed -i 's/^trtmcl2ps cust1_red .*/trtmcl2ps cust1_red 10,20,30/' "$rc"
run "translator query tmcl2ps"
check "three values" 'grep -qE "^ +cust1_result_color \|  20   0   0 " out && grep -qE "^ +cust1_standard_color \|  30   0   0 " out && grep -qE "^ +cust1_link_color \|   0 128   0 " out'

report
