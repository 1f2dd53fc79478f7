#!/usr/bin/env bash
# translate to PostScript (log2ps, txt2ps, tmcl2ps): the documents are
# checked by lib/ps_check.py for their structure and escapes and, with
# Ghostscript, for rendering without error and placing text where the page
# geometry says. Also a failed write: the output is removed, r(693).
# usage: translate_ps.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
lib=$(cd "$(dirname "$0")/lib" && pwd)
enter_workdir
export HOME=$work

printf 'alpha beta\ngamma\n\ndelta epsilon zeta\n\n\nlast line here\n' >a.log
cp a.log a.txt
printf '{tmcl}\n{com}. display 1\n{res}{it:itr}\n{txt}a(b)\\c\n\351 {it:its} {help translate:see}\n' >t.tmcl
printf '{txt}{c TLC}{hline 3}{c TT}{hline 3}{c TRC}\n{c |} 1 {c |} 2 {c |}\n' >>t.tmcl
printf '{c BLC}{hline 3}{c BT}{hline 3}{c BRC}\n' >>t.tmcl
for i in $(seq 1 100); do printf '%0100d\n' 0 | tr 0 x; done >long.txt
seq 1 20 >few.txt
printf '{tmcl}\n{newpage}first\nsecond\n' >np.tmcl
: >empty.txt
run "translate a.log a.ps" "translate a.txt b.ps, translator(txt2ps)" "translate t.tmcl t.ps" \
  "translate t.tmcl tc.ps, scheme(color)" "translate long.txt long.ps" \
  "translate few.txt few.ps, tmargin(5) bmargin(5)" "translate np.tmcl np.ps" "translate empty.txt empty.ps" \
  "translate a.txt logo.ps, logo(on) user(me) projecttext(\"a (b)\")" \
  "translate a.log /dev/full, translator(log2ps)"
check "written" 'grep -qxF "(file a.ps written in PostScript format)" out'
check "failed write" 'grep -A1 -xF "file /dev/full I/O error on write" out | grep -qxF "r(693);"'
check "document checks" 'python3 "$lib/ps_check.py" "$work"'
report
